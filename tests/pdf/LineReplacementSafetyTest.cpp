/*
 * Replaces one line of a small built page and checks that the rest of the page stands where it
 * stood. A test builds its PDF with PdfFixture, reads the lines with linesOf, hands one to
 * replaceLine and reads the saved bytes back. The line must come from the same bytes, since its
 * box says where to draw and which old characters missingCharacter may skip. replaceLine also
 * reports whether the old glyphs were taken out, which is checked beside the text.
 */
#include "EngineTestSupport.h"
#include "support/PdfFixture.h"

#include <QImage>

#include <gtest/gtest.h>

using platform::PdfDocument;
using testsupport::PdfFixture;

namespace {

QString poppler(const QByteArray &pdf, int page = 0)
{
    // Line breaks and runs of blanks become single spaces, so a line can be searched for with
    // contains however poppler lays the text out.
    return testsupport::popplerText(pdf, page).simplified();
}

struct PositionedCase {
    const char *name;
    QByteArray content;
};

// googletest finds this through argument-dependent lookup, so it has to stay in the namespace of
// PositionedCase.
void PrintTo(const PositionedCase &c, std::ostream *os)
{
    *os << c.name;
}

class AbsolutelyPositionedLines : public ::testing::TestWithParam<PositionedCase> {};

// Top to bottom, the order linesOf gives them in. None is contained in another, which the contains
// checks below need.
const QStringList kFourLines{"Line one here", "Line two here", "Line three here", "Line four here"};

} // namespace

// As word processors write them: every line (or every piece of one) a text object of its own,
// placed absolutely. Whichever line is replaced, every character of the others keeps its place.
TEST_P(AbsolutelyPositionedLines, EveryOtherCharacterKeepsItsPlace)
{
    PdfFixture pdf;
    pdf.addPage(GetParam().content);
    const QByteArray source = pdf.build();
    const auto lines = linesOf(source);
    ASSERT_EQ(textsOf(lines), kFourLines);
    const auto before = charactersOf(source);

    // Every replacement starts from the same source, not from the last result, so before and lines
    // hold for all four rounds.
    for (const QString &old : kFourLines) {
        const PDFTextLine &line = lineWith(lines, old);
        const ReplacedLine replaced = replaceLine(source, 0, line, "Ersatt");
        EXPECT_TRUE(replaced.removal.removed)
            << old.toStdString() << ": " << replaced.removal.keptBecause.toStdString();
        const auto after = charactersOf(replaced.bytes);
        EXPECT_EQ(missingCharacter(before, after, boxOf(line)), QString()) << old.toStdString();
        QStringList expected = kFourLines;
        expected.replace(expected.indexOf(old), "Ersatt");
        EXPECT_EQ(textsOf(linesOf(replaced.bytes)), expected);
        const QString text = poppler(replaced.bytes);
        for (const QString &other : kFourLines)
            EXPECT_EQ(text.contains(other), other != old) << other.toStdString();
        EXPECT_TRUE(testsupport::qpdfCheck(replaced.bytes));
    }
}

// The pieces of a line meet by arithmetic: "Line " in Helvetica is 2168 thousandths of the size
// wide, 26.016 points at 12, so the next object starts at 72 + 26.016 = 98.016. The -120 in the TJ
// array widens the gap by 120 / 1000 * 12 = 1.44 points. In the second case the font set in the
// first object lasts past its ET, while each BT resets the position.
INSTANTIATE_TEST_SUITE_P(
    Writers, AbsolutelyPositionedLines,
    ::testing::Values(
        PositionedCase{
            "tdInEveryTextObject",
            "BT /F1 12 Tf 72 700 Td (Line one here) Tj ET BT /F1 12 Tf 72 680 Td (Line two here) Tj ET "
            "BT /F1 12 Tf 72 660 Td (Line three here) Tj ET BT /F1 12 Tf 72 640 Td (Line four here) Tj "
            "ET"},
        PositionedCase{
            "tmInEveryTextObject",
            "BT /F1 12 Tf 1 0 0 1 72 700 Tm (Line one here) Tj ET BT 1 0 0 1 72 680 Tm (Line two here) "
            "Tj ET BT 1 0 0 1 72 660 Tm (Line three here) Tj ET BT 1 0 0 1 72 640 Tm (Line four here) "
            "Tj ET"},
        PositionedCase{
            "fontSetOnceOutsideTheObjects",
            "/F1 12 Tf BT 72 700 Td (Line one here) Tj ET BT 72 680 Td (Line two here) Tj ET BT 72 660 "
            "Td (Line three here) Tj ET BT 72 640 Td (Line four here) Tj ET"},
        PositionedCase{"wordsInObjectsOfTheirOwn",
                       "BT /F1 12 Tf 72 700 Td (Line ) Tj ET BT /F1 12 Tf 98.016 700 Td (one here) Tj ET "
                       "BT /F1 12 Tf 72 680 Td (Line ) Tj ET BT /F1 12 Tf 98.016 680 Td (two here) Tj ET "
                       "q BT /F1 12 Tf 72 660 Td [(Line three) -120 ( here)] TJ ET Q "
                       "BT /F1 12 Tf 72 640 Td (Line four here) Tj ET"}),
    [](const auto &info) { return std::string(info.param.name); });

// Pages that share one content stream: replacing a line on the first changes no other page.
TEST(LineReplacementSafety, PagesSharingOneContentStreamKeepTheirText)
{
    PdfFixture pdf;
    // The lines are placed by steps from the one before, so the step to the middle line has to
    // survive its removal, or the third line would move.
    const int shared = pdf.addStream(
        {}, "BT /F1 12 Tf 72 700 Td (Rad ett) Tj 0 -20 Td (Rad tva) Tj 0 -20 Td (Rad tre) Tj ET");
    for (int i = 0; i < 3; ++i)
        pdf.addPageWithContents(shared);
    const QByteArray source = pdf.build();
    const ReplacedLine replaced = replaceLine(source, 0, lineWith(linesOf(source), "Rad tva"), "Ny rad");
    EXPECT_TRUE(replaced.removal.removed);
    EXPECT_EQ(textsOf(linesOf(replaced.bytes, 0)), (QStringList{"Rad ett", "Ny rad", "Rad tre"}));
    const PdfDocument before = PdfDocument::fromData(source);
    const PdfDocument after = PdfDocument::fromData(replaced.bytes);
    // The other pages are compared by pixels too, so a change that leaves their text alone still
    // shows.
    for (int page : {1, 2}) {
        EXPECT_EQ(textsOf(linesOf(replaced.bytes, page)), (QStringList{"Rad ett", "Rad tva", "Rad tre"}));
        EXPECT_EQ(testsupport::popplerText(replaced.bytes, page), testsupport::popplerText(source, page));
        EXPECT_EQ(after.page(page).render(1.0), before.page(page).render(1.0));
    }
    EXPECT_TRUE(testsupport::qpdfCheck(replaced.bytes));
}

// A line set in a font the page does not have (MuPDF shows it in a stand-in font): its glyphs
// cannot be followed through the content, so they stay there under the white box. Our text reads
// only the new line, and after a second edit only the newest text, once.
TEST(LineReplacementSafety, WhereTheOldGlyphsCannotBeTakenOutTheBoxHidesThem)
{
    PdfFixture pdf;
    pdf.addPage("BT /F9 12 Tf 72 700 Td (Left words) Tj ET BT /F1 12 Tf 300 700 Td (Right words) Tj ET "
                "BT /F1 12 Tf 72 650 Td (Next line) Tj ET");
    const QByteArray source = pdf.build();
    const auto lines = linesOf(source);
    ASSERT_EQ(textsOf(lines), (QStringList{"Left words", "Right words", "Next line"}));
    const auto before = charactersOf(source);

    const PDFTextLine &left = lineWith(lines, "Left words");
    const ReplacedLine once = replaceLine(source, 0, left, "Ny text");
    EXPECT_FALSE(once.removal.removed);
    EXPECT_FALSE(once.removal.keptBecause.isEmpty());
    EXPECT_EQ(missingCharacter(before, charactersOf(once.bytes), boxOf(left)), QString());
    const auto afterOnce = linesOf(once.bytes);
    EXPECT_EQ(textsOf(afterOnce), (QStringList{"Ny text", "Right words", "Next line"}));

    const PDFTextLine &newLine = lineWith(afterOnce, "Ny text");
    const ReplacedLine twice = replaceLine(once.bytes, 0, newLine, "Andra gången");
    // The area left out is the union of both boxes, since the second edit covers the box of the
    // first new text, which need not match the old one. It ends well short of x 300, so the
    // right-hand words are still checked.
    EXPECT_EQ(missingCharacter(before, charactersOf(twice.bytes), boxOf(left).united(boxOf(newLine))),
              QString());
    EXPECT_EQ(textsOf(linesOf(twice.bytes)), (QStringList{"Andra gången", "Right words", "Next line"}));
    EXPECT_TRUE(testsupport::qpdfCheck(twice.bytes));
}

// Text scaled horizontally: the advance of what is taken out counts the scaling once, so the rest
// of the line stays put.
TEST(LineReplacementSafety, HorizontallyScaledTextAfterTheLineKeepsItsPlace)
{
    PdfFixture pdf;
    // The -20000 moves 20000 / 1000 * 12 * 0.5 = 120 points, as Tz 50 halves it. "Left words" is
    // 55.356 points of glyphs, 10 * 0.2 of Tc and 4 of Tw for its one blank, halved to 30.678.
    // "Right words" thus starts at 72 + 30.678 + 120 = 222.678 and must still start there after
    // the edit.
    pdf.addPage("BT /F1 12 Tf 50 Tz 0.2 Tc 4 Tw 72 700 Td [(Left words) -20000 (Right words)] TJ ET");
    const QByteArray source = pdf.build();
    const auto lines = linesOf(source);
    ASSERT_EQ(textsOf(lines), (QStringList{"Left words", "Right words"}));
    const PDFTextLine &left = lineWith(lines, "Left words");
    const ReplacedLine replaced = replaceLine(source, 0, left, "Ny");
    EXPECT_TRUE(replaced.removal.removed) << replaced.removal.keptBecause.toStdString();
    EXPECT_EQ(missingCharacter(charactersOf(source), charactersOf(replaced.bytes), boxOf(left)), QString());
    EXPECT_EQ(textsOf(linesOf(replaced.bytes)), (QStringList{"Ny", "Right words"}));
}
