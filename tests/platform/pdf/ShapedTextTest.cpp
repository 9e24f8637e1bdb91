#include "platform/pdf/drawing/ShapedText.h"

#include <QList>

#include <gtest/gtest.h>

using platform::Font;
using platform::ShapedText;

namespace {

// The characters the glyphs stand for, in the order they are set from the left.
QString visualText(const ShapedText &shaped)
{
    QString text;
    for (const platform::ShapedGlyph &glyph : shaped.glyphs())
        text += glyph.text;
    return text;
}

} // namespace

// Runs are set in the order the bidirectional algorithm gives them from the paragraph's
// direction: a right-to-left run from its far end, numbers and Latin words inside it as written.
TEST(ShapedText, SetsRunsInTheirVisualOrder)
{
    const Font font = Font::resolve(QStringLiteral("DejaVuSans"));
    const struct {
        QString text;
        bool rightToLeft;
        QString visual;
    } cases[] = {
        {QStringLiteral("Summa 1 250 kr"), false, QStringLiteral("Summa 1 250 kr")},
        {QStringLiteral("Summa 1 250 kr"), true, QStringLiteral("Summa 1 250 kr")},
        {QStringLiteral("שלום 2026 abc"), true, QStringLiteral("abc 2026 םולש")},
        {QStringLiteral("שלום 2026 abc"), false, QStringLiteral("2026 םולש abc")},
        // Each glyph stands for its own character: the leftmost for the closing parenthesis.
        {QStringLiteral("מחיר (סופי)"), true, QStringLiteral(")יפוס( ריחמ")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const ShapedText shaped = ShapedText::shape(c.text, font, c.rightToLeft);
        EXPECT_EQ(visualText(shaped), c.visual);
        // Left to right along the line, pens never going back.
        double x = -1;
        for (const platform::ShapedGlyph &glyph : shaped.glyphs()) {
            EXPECT_GE(glyph.origin.x(), x);
            x = glyph.origin.x();
        }
        EXPECT_GT(shaped.advance(), x);
    }
    // A parenthesis set right to left is mirrored: the closing one, leftmost, looks opening.
    const ShapedText mirrored = ShapedText::shape(QStringLiteral("מחיר (סופי)"), font, true);
    EXPECT_EQ(mirrored.glyphs().front().text, QStringLiteral(")"));
    EXPECT_EQ(mirrored.glyphs().front().glyph, font.glyphFor(U'('));
}

// Text that neither joins nor reads right to left takes each character's glyph and advance, as it
// always was drawn.
TEST(ShapedText, LatinTakesEachCharactersGlyph)
{
    const Font font = Font::resolve(QStringLiteral("Helvetica"));
    const QString text = QStringLiteral("Åsa's fine office");
    const ShapedText shaped = ShapedText::shape(text, font, false);
    ASSERT_EQ(shaped.glyphs().size(), std::size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        EXPECT_EQ(shaped.glyphs()[size_t(i)].glyph, font.glyphFor(text.at(i).unicode()));
        EXPECT_NEAR(shaped.glyphs()[size_t(i)].origin.x(), font.advance(text.left(i)), 1e-6);
    }
    EXPECT_NEAR(shaped.advance(), font.advance(text), 1e-6);
}

// Arabic in a font without Arabic letters is drawn in an installed font that has them, joined by
// that font's shaping: the letters of a word take forms other than their isolated ones.
TEST(ShapedText, JoinsArabicInAFontThatHasIt)
{
    const Font font = Font::resolve(QStringLiteral("Helvetica"));
    ASSERT_FALSE(font.covers(U'\u0633'));
    const QString word = QStringLiteral("السعر");
    const ShapedText shaped = ShapedText::shape(word, font, true);
    ASSERT_FALSE(shaped.glyphs().empty());
    int joined = 0;
    QString logical;
    for (const platform::ShapedGlyph &glyph : shaped.glyphs()) {
        EXPECT_TRUE(glyph.font.drawsAnyGlyph());
        EXPECT_NE(glyph.font.handle(), font.handle());
        const QList<uint> codes = glyph.text.toUcs4();
        joined += codes.size() == 1 && glyph.glyph != glyph.font.glyphFor(codes.front());
        logical.prepend(glyph.text);
    }
    EXPECT_EQ(logical, word);
    EXPECT_GE(joined, 3);
}
