// Replacing lines that do not run left to right: right-to-left lines (Hebrew, Arabic, with numbers
// and Latin words inside), lines set upside down and on their side are drawn along the line as it
// is shown, and read back, through our reader and poppler's, in the order the text was typed; the
// lines the engine cannot draw as shown (vertical writing, a slant) are refused without a change.
// The expected texts are the ones typed, never read back from a page.
#include "EngineTestSupport.h"
#include "platform/pdf/PageGeometry.h"
#include "platform/pdf/drawing/Font.h"
#include "platform/pdf/drawing/ShapedText.h"
#include "platform/pdf/text/PageTextReader.h"
#include "support/DrawnGlyphs.h"
#include "support/PdfFixture.h"
#include "support/TransformedPdf.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>

using platform::PdfDocument;

namespace {

QByteArray fixture(const QString &path)
{
    QFile file(QStringLiteral(MIRVO_TEST_SUPPORT_DIR "/../data/") + path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Text without the marks a reader puts around runs of another direction (where a word ends),
// words one space apart.
QString plain(QString text)
{
    static const QRegularExpression marks(
        QStringLiteral("[\\x{200e}\\x{200f}\\x{202a}-\\x{202e}\\x{2066}-\\x{2069}]"));
    text.replace(marks, QStringLiteral(" "));
    return text.simplified();
}

bool popplerReads(const QByteArray &pdf, int page, const QString &text)
{
    for (const QString &line : testsupport::popplerText(pdf, page).split(u'\n')) {
        if (plain(line).contains(text))
            return true;
    }
    return false;
}

QByteArray replaced(const QByteArray &pdf, int page, const PDFTextLine &line, const QString &text)
{
    CorePDFDocument document(pdf, "PDF");
    document.pageMutations[page].push_back(CorePDFDocument::lineReplacement(line, text));
    return document.save();
}

// A page-space rect in the frame where a line running along direction reads left to right.
QRectF inFrame(const QRectF &rect, QPointF direction)
{
    const int turns = platform::PageTextReader::quarterTurnsOf(direction);
    return QTransform().rotate(-90.0 * turns).mapRect(rect);
}

// Where the page's image differs, in points of the page as shown; empty when nowhere.
QRectF changedArea(const QByteArray &before, const QByteArray &after, int page)
{
    constexpr double kScale = 2;
    const QImage a =
        PdfDocument::fromData(before).page(page).render(kScale).convertToFormat(QImage::Format_RGB32);
    const QImage b =
        PdfDocument::fromData(after).page(page).render(kScale).convertToFormat(QImage::Format_RGB32);
    QRect changed;
    for (int y = 0; y < a.height() && y < b.height(); ++y) {
        const auto *p = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *q = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width() && x < b.width(); ++x) {
            if (p[x] != q[x])
                changed |= QRect(x, y, 1, 1);
        }
    }
    if (changed.isEmpty())
        return {};
    return QRectF(changed.topLeft() / kScale, changed.size() / kScale);
}

struct Case {
    const char *file;
    int page;
    QString old;
    QString typed;
    bool readsRightToLeft; // the new text's line, as a reader takes it
};

} // namespace

TEST(DirectionalLineReplacement, DrawsTheNewTextAlongTheLineInTheOrderTyped)
{
    const Case cases[] = {
        {"directions/writer-hebrew-arabic.pdf", 0, QStringLiteral("הצעת מחיר"),
         QStringLiteral("הצעת מחיר חדשה"), true},
        {"directions/writer-hebrew-arabic.pdf", 0, QStringLiteral("המחיר הוא 1250 כולל Mirvo לשנה"),
         QStringLiteral("המחיר הוא 980 כולל Mirvo Pro לשנה"), true},
        {"directions/writer-hebrew-arabic.pdf", 0, QStringLiteral("מחיר סופי"),
         QStringLiteral("Summa 1 250 kr"), false},
        {"directions/writer-hebrew-arabic.pdf", 0, QStringLiteral("عرض السعر النهائي"),
         QStringLiteral("عرض السعر الجديد 2026"), true},
        {"directions/hebrew-glyph-orders.pdf", 0, QStringLiteral("שלום עולם 2026 מחיר"),
         QStringLiteral("שלום עולם 2027 מחיר חדש"), true},
        {"directions/turned-180.pdf", 0, QStringLiteral("Summa att betala 1 250 kr"),
         QStringLiteral("Summa att betala 2 500 kr"), false},
        {"directions/turned-180.pdf", 0, QStringLiteral("Offert till Kund AB"), QStringLiteral("הצעה ללקוח"),
         true},
        {"tables/latex-sidewaystable.pdf", 1, QStringLiteral("Gävleborgs län"), QStringLiteral("Gävleborg"),
         false},
        {"tables/latex-sidewaystable.pdf", 1,
         QStringLiteral("Tabell 1: Påbörjade och färdigställda lägenheter per län 2025–2026"),
         QStringLiteral("Tabell 1: Nya lägenheter per län"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.typed.toStdString());
        const QByteArray before = fixture(QString::fromLatin1(c.file));
        const PDFTextLine old = lineWith(linesOf(before, c.page), c.old);
        ASSERT_TRUE(CorePDFDocument::canReplace(old));
        const QByteArray after = replaced(before, c.page, old, c.typed);
        EXPECT_TRUE(testsupport::qpdfCheck(after));

        // Read back in the order typed, along the old line's direction.
        const std::vector<PDFTextLine> lines = linesOf(after, c.page);
        const auto found =
            std::find_if(lines.begin(), lines.end(), [&](const PDFTextLine &l) { return l.text == c.typed; });
        ASSERT_NE(found, lines.end()) << textsOf(lines).join(" | ").toStdString();
        EXPECT_NEAR(found->direction.x(), old.direction.x(), 1e-3);
        EXPECT_NEAR(found->direction.y(), old.direction.y(), 1e-3);
        EXPECT_EQ(found->rightToLeft, c.readsRightToLeft);
        EXPECT_EQ(textsOf(lines).count(c.old), textsOf(linesOf(before, c.page)).count(c.old) - 1);
        EXPECT_TRUE(popplerReads(after, c.page, c.typed));

        // On the old line's place: across the line within its box, from its start as it reads (its
        // right end when the line reads right to left).
        const QRectF was = inFrame(boxOf(old), old.direction);
        const QRectF now = inFrame(boxOf(*found), old.direction);
        const double size = old.fontSize;
        EXPECT_GE(now.top(), was.top() - 0.25 * size);
        EXPECT_LE(now.bottom(), was.bottom() + 0.25 * size);
        if (old.rightToLeft)
            EXPECT_NEAR(now.right(), was.right(), 0.5);
        else
            EXPECT_NEAR(now.left(), was.left(), 0.5);

        // The page's image changes only there (give or take a glyph's ink beyond its font's
        // descender), and does change.
        const platform::PageGeometry shown =
            platform::PageGeometry::of(PdfDocument::fromData(after).page(c.page));
        const double ink = 0.15 * size;
        const QRectF allowed =
            shown.toDisplay.mapRect(boxOf(old) | boxOf(*found)).adjusted(-ink, -ink, ink, ink);
        const QRectF changed = changedArea(before, after, c.page);
        EXPECT_FALSE(changed.isEmpty());
        EXPECT_TRUE(allowed.contains(changed)) << "changed " << changed.x() << "," << changed.y() << " "
                                               << changed.width() << "x" << changed.height();
    }
}

// Arabic letters are drawn in their joined forms, as HarfBuzz shapes them in the font drawn with:
// never the isolated letters one after the other.
TEST(DirectionalLineReplacement, ArabicIsDrawnShaped)
{
    const QByteArray before = fixture(QStringLiteral("directions/writer-hebrew-arabic.pdf"));
    const QString typed = QStringLiteral("عرض السعر الجديد");
    const QByteArray after =
        replaced(before, 0, lineWith(linesOf(before), QStringLiteral("عرض السعر النهائي")), typed);
    const std::vector<testsupport::DrawnGlyph> drawn =
        testsupport::newGlyphs(testsupport::drawnGlyphs(before, 0), testsupport::drawnGlyphs(after, 0));
    // The font that draws the letters (the spaces may come from the line's own font).
    const auto letter = std::find_if(drawn.begin(), drawn.end(), [](const testsupport::DrawnGlyph &g) {
        return g.unicode >= 0x0600 && g.unicode <= 0x06ff;
    });
    ASSERT_NE(letter, drawn.end());
    const QByteArray font = letter->fontFile;
    std::vector<int> glyphs;
    int joined = 0;
    for (const testsupport::DrawnGlyph &g : drawn) {
        if (g.fontFile != font || g.unicode == ' ')
            continue;
        glyphs.push_back(g.glyph);
        joined += g.unicode > 0 && g.glyph != testsupport::nominalGlyph(font, char32_t(g.unicode));
    }
    std::vector<int> shaped;
    const int space = testsupport::nominalGlyph(font, U' ');
    for (const int g : testsupport::harfBuzzGlyphs(font, typed, true)) {
        if (g != space)
            shaped.push_back(g);
    }
    EXPECT_EQ(glyphs, shaped);
    EXPECT_GE(joined, 8); // every letter but the few that join on one side only, or none
}

// A Latin line set on its side and an upside-down one are drawn; vertical writing (glyphs standing
// upright one under the other, in a font's vertical mode or placed so) and a line at a slant are
// refused, and refusing changes nothing.
TEST(DirectionalLineReplacement, RefusesLinesItCannotDrawAsShown)
{
    testsupport::PdfFixture slanted;
    slanted.addPage("BT /F1 14 Tf 0.7071 0.7071 -0.7071 0.7071 200 300 Tm (Slanted words here) Tj ET\n");
    const QByteArray slantedPdf = slanted.build();
    const QByteArray cjk = fixture(QStringLiteral("directions/vertical-cjk.pdf"));
    std::vector<std::pair<QByteArray, PDFTextLine>> refused;
    for (const PDFTextLine &line : linesOf(cjk)) {
        EXPECT_TRUE(line.verticalWriting) << line.text.toStdString();
        refused.emplace_back(cjk, line);
    }
    // A horizontal font's glyphs placed one under the other read down their columns: vertical
    // writing as well; the heading above them is not.
    const QByteArray columns = fixture(QStringLiteral("directions/upright-columns.pdf"));
    for (const PDFTextLine &line : linesOf(columns)) {
        const bool down = std::abs(line.direction.y()) > 0.99;
        EXPECT_EQ(line.verticalWriting, down) << line.text.toStdString();
        if (down)
            refused.emplace_back(columns, line);
    }
    refused.emplace_back(slantedPdf, lineWith(linesOf(slantedPdf), QStringLiteral("Slanted words here")));
    ASSERT_EQ(refused.size(), 5u);
    for (const auto &[pdf, line] : refused) {
        SCOPED_TRACE(line.text.toStdString());
        EXPECT_FALSE(CorePDFDocument::canReplace(line));
        try {
            replaced(pdf, 0, line, QStringLiteral("Ny text"));
            ADD_FAILURE() << "replaced";
        } catch (const CorePDFError &error) {
            EXPECT_EQ(error.kind(), CorePDFError::Case::textReplaceFailed);
        }
        PdfDocument open = PdfDocument::fromData(pdf);
        const auto characters = open.page(0).characters();
        const quint64 revision = open.revision();
        EXPECT_THROW(CorePDFDocument::drawInPlace(
                         open, 0, CorePDFDocument::lineReplacement(line, QStringLiteral("Ny text"))),
                     CorePDFError);
        EXPECT_EQ(open.page(0).characters(), characters);
        EXPECT_EQ(open.revision(), revision);
    }
    for (const auto &[file, page] : {std::pair{"directions/turned-180.pdf", 0},
                                     {"tables/latex-sidewaystable.pdf", 1},
                                     {"directions/writer-hebrew-arabic.pdf", 0}}) {
        for (const PDFTextLine &line : linesOf(fixture(QString::fromLatin1(file)), page))
            EXPECT_TRUE(CorePDFDocument::canReplace(line)) << file << ": " << line.text.toStdString();
    }
}

// What the replacement draws does not depend on where the producer put the page's content: moved,
// scaled, set on its side or upside down in page space, or turned with /Rotate, the new line is
// the same line mapped the same way, read in the same order.
TEST(DirectionalLineReplacement, TheSameOnAPageMovedScaledOrTurned)
{
    const struct {
        const char *file;
        int page;
        QString old;
        QString typed;
    } lines[] = {
        {"directions/writer-hebrew-arabic.pdf", 0, QStringLiteral("המחיר הוא 1250 כולל Mirvo לשנה"),
         QStringLiteral("המחיר הוא 980 כולל Mirvo לשנה")},
        {"directions/writer-hebrew-arabic.pdf", 0, QStringLiteral("عرض السعر النهائي"),
         QStringLiteral("عرض جديد")},
        {"directions/turned-180.pdf", 0, QStringLiteral("Offert till Kund AB"),
         QStringLiteral("Offert till Nya Kund AB")},
        {"tables/latex-sidewaystable.pdf", 1, QStringLiteral("Dalarnas län"), QStringLiteral("Dalarna")},
    };
    std::vector<testsupport::PageTransform> transforms;
    for (const int rotation : {90, 180, 270}) {
        transforms.push_back({rotation, 1, {}, false}); // the content set turned
        transforms.push_back({rotation, 1, {}, true});  // turned back with /Rotate
    }
    transforms.push_back({0, 1.5, QPointF(30, -40), true});
    for (const auto &l : lines) {
        const QByteArray source = fixture(QString::fromLatin1(l.file));
        const PDFTextLine old = lineWith(linesOf(source, l.page), l.old);
        const PDFTextLine drawn = lineWith(linesOf(replaced(source, l.page, old, l.typed), l.page), l.typed);
        const QRectF media = PdfDocument::fromData(source).page(l.page).box(platform::PdfBox::Media);
        for (const testsupport::PageTransform &transform : transforms) {
            SCOPED_TRACE(std::string(l.file) + " turned " + std::to_string(transform.rotation) + " scaled " +
                         std::to_string(transform.scale));
            const QByteArray moved = testsupport::transformedPdf(source, transform);
            const PDFTextLine movedOld = lineWith(linesOf(moved, l.page), l.old);
            const PDFTextLine now =
                lineWith(linesOf(replaced(moved, l.page, movedOld, l.typed), l.page), l.typed);
            const QTransform map = transform.matrix(media);
            const QRectF expected = map.mapRect(boxOf(drawn));
            const double tolerance = 0.05 * transform.scale * old.fontSize;
            EXPECT_NEAR(now.x, expected.x(), tolerance);
            EXPECT_NEAR(now.y, expected.y(), tolerance);
            EXPECT_NEAR(now.width, expected.width(), tolerance);
            EXPECT_NEAR(now.height, expected.height(), tolerance);
            const QPointF direction = map.map(drawn.direction) - map.map(QPointF());
            EXPECT_NEAR(now.direction.x(), direction.x() / transform.scale, 1e-3);
            EXPECT_NEAR(now.direction.y(), direction.y() / transform.scale, 1e-3);
            EXPECT_EQ(now.rightToLeft, drawn.rightToLeft);
        }
    }
}

// A box deeper than 1.8 font sizes wraps the text inside it, in the line's own frame: from the
// box's head down as the line reads, each line from the box's start (its right end for a
// right-to-left paragraph).
TEST(DirectionalLineReplacement, ATallBoxWrapsInTheLinesFrame)
{
    const struct {
        const char *file;
        QString first, second;
        QString typed;
    } cases[] = {
        {"directions/turned-180.pdf", QStringLiteral("Offert till Kund AB"),
         QStringLiteral("Summa att betala 1 250 kr"),
         QStringLiteral("Offert till Kund AB gäller i trettio dagar från i dag")},
        {"directions/writer-hebrew-arabic.pdf", QStringLiteral("הצעת מחיר"),
         QStringLiteral("המחיר הוא 1250 כולל Mirvo לשנה"),
         QStringLiteral("הצעת המחיר בתוקף שלושים יום מהיום ועד סוף החודש")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QByteArray source = fixture(QString::fromLatin1(c.file));
        const std::vector<PDFTextLine> before = linesOf(source);
        PDFTextLine paragraph = lineWith(before, c.first);
        const QRectF box = boxOf(paragraph) | boxOf(lineWith(before, c.second));
        paragraph.x = box.x();
        paragraph.y = box.y();
        paragraph.width = box.width();
        paragraph.height = box.height();
        ASSERT_GT(box.height(), 1.8 * paragraph.fontSize);
        const QByteArray after = replaced(source, 0, paragraph, c.typed);

        // The new lines, in the frame, from the head of the box down.
        const QRectF frameBox = inFrame(box, paragraph.direction);
        std::vector<std::pair<QRectF, QString>> wrapped;
        for (const PDFTextLine &line : linesOf(after)) {
            const QRectF at = inFrame(boxOf(line), paragraph.direction);
            if (box.contains(boxOf(line).center()))
                wrapped.emplace_back(at, line.text);
        }
        std::sort(wrapped.begin(), wrapped.end(),
                  [](const auto &a, const auto &b) { return a.first.bottom() > b.first.bottom(); });
        ASSERT_GE(wrapped.size(), 2u);
        QStringList texts;
        for (const auto &[at, text] : wrapped) {
            texts << text;
            EXPECT_LE(at.width(), frameBox.width() + 0.5);
            if (paragraph.rightToLeft)
                EXPECT_NEAR(at.right(), frameBox.right(), 0.5);
            else
                EXPECT_NEAR(at.left(), frameBox.left(), 0.5);
        }
        EXPECT_EQ(texts.join(u' '), c.typed);
        EXPECT_NEAR(wrapped.front().first.bottom(), frameBox.bottom(), 0.3 * paragraph.fontSize);
    }
}

// A character no font at hand has would be drawn as an empty box or not at all, losing the user's
// text: such a replacement is refused and changes nothing, whatever script the line is in. The
// test processes see only the pinned fonts (DejaVu and URW), which have none of these.
TEST(DirectionalLineReplacement, RefusesTextNoFontCanDraw)
{
    testsupport::PdfFixture latin;
    latin.addPage("BT /F1 14 Tf 72 700 Td (Gammal text) Tj ET\n");
    const QByteArray latinPdf = latin.build();
    const QByteArray thai = fixture(QStringLiteral("directions/cairo-thai.pdf"));
    const PDFTextLine latinLine = lineWith(linesOf(latinPdf), QStringLiteral("Gammal text"));
    const PDFTextLine thaiLine = linesOf(thai).front();
    struct Case {
        const char *name;
        const QByteArray &pdf;
        const PDFTextLine &line;
        QString text;
        QString undrawable; // empty: drawn
    };
    const Case cases[] = {
        {"Swedish", latinPdf, latinLine, QStringLiteral("Ny text med åäö"), {}},
        {"Arabic and Hebrew", latinPdf, latinLine, QStringLiteral("مرحبا שלום"), {}},
        {"spaces, a tab and joiners", latinPdf, latinLine, QStringLiteral("Ny\ttext\u200d \u200f"), {}},
        {"Japanese in a Latin line", latinPdf, latinLine, QStringLiteral("Pris 見積書"),
         QStringLiteral("見積書")},
        {"Thai in a Thai line", thai, thaiLine, QStringLiteral("สวัสดี"), QStringLiteral("สวัสดี")},
        {"a code point no script has", latinPdf, latinLine, QStringLiteral("A\u0378B"),
         QStringLiteral("\u0378")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const platform::Font font = platform::Font::resolve(c.line.fontName, {});
        EXPECT_EQ(platform::ShapedText::shape(c.text, font, c.line.rightToLeft).undrawable().size(),
                  c.undrawable.isEmpty() ? 0 : c.undrawable.size());
        PdfDocument open = PdfDocument::fromData(c.pdf);
        const auto characters = open.page(0).characters();
        const quint64 revision = open.revision();
        if (c.undrawable.isEmpty()) {
            EXPECT_NO_THROW(
                CorePDFDocument::drawInPlace(open, 0, CorePDFDocument::lineReplacement(c.line, c.text)));
            continue;
        }
        try {
            CorePDFDocument::drawInPlace(open, 0, CorePDFDocument::lineReplacement(c.line, c.text));
            ADD_FAILURE() << "replaced";
        } catch (const CorePDFError &error) {
            EXPECT_EQ(error.kind(), CorePDFError::Case::textReplaceFailed);
            EXPECT_TRUE(error.description().contains(c.undrawable)) << error.description().toStdString();
        }
        EXPECT_EQ(open.page(0).characters(), characters);
        EXPECT_EQ(open.revision(), revision);
    }
}
