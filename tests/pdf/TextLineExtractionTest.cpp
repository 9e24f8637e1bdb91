#include "pdf/CorePDFEngine.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"
#include "support/PdfFixture.h"

#include <gtest/gtest.h>

using platform::PdfTextChar;

namespace {

// A character whose baseline lies a fifth of its height above the bottom of its box.
PdfTextChar ch(const QString &text, double x, double y, double w = 5, double h = 10, double size = 10,
               const QString &font = "Helvetica")
{
    PdfTextChar c;
    c.code = text.toUcs4().value(0);
    c.box = QRectF(x, y, w, h);
    c.origin = QPointF(x, y + 0.2 * h);
    c.fontName = font;
    c.fontSize = size;
    return c;
}

PdfTextChar onBaseline(PdfTextChar c, double baseline)
{
    c.origin.setY(baseline);
    return c;
}

// A smaller glyph of size size whose baseline lies at baseline.
PdfTextChar small(const QString &text, double x, double baseline, double size)
{
    return ch(text, x, baseline - 0.2 * size, 0.5 * size, size, size);
}

// Characters of a word, each w wide, touching.
std::vector<PdfTextChar> word(const QString &text, double x, double y, double w = 5, double h = 10)
{
    std::vector<PdfTextChar> chars;
    for (qsizetype i = 0; i < text.size(); ++i)
        chars.push_back(ch(text.mid(i, 1), x + double(i) * w, y, w, h));
    return chars;
}

// The same characters as the reader's text line number line.
std::vector<PdfTextChar> onLine(std::vector<PdfTextChar> chars, int line)
{
    for (PdfTextChar &c : chars)
        c.line = line;
    return chars;
}

std::vector<PdfTextChar> operator+(std::vector<PdfTextChar> a, const std::vector<PdfTextChar> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct ExpectedLine {
    QString text;
    QRectF box;
};

struct GroupingCase {
    const char *name;
    std::vector<PdfTextChar> chars;
    std::vector<ExpectedLine> lines;
};

class Grouping : public ::testing::TestWithParam<GroupingCase> {};

} // namespace

TEST_P(Grouping, GivesTheLinesInReadingOrder)
{
    const GroupingCase &c = GetParam();
    const auto lines = CorePDFDocument::linesFromCharacters(c.chars);
    ASSERT_EQ(lines.size(), c.lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i].text, c.lines[i].text);
        EXPECT_EQ(QRectF(lines[i].x, lines[i].y, lines[i].width, lines[i].height), c.lines[i].box);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Grouping,
    ::testing::Values(
        GroupingCase{"noCharacters", {}, {}},
        GroupingCase{
            "onlyEmptyBoxes", {ch("a", 10, 10, 0, 10), ch("b", 20, 10, 5, 0), ch("c", 30, 10, -1, 10)}, {}},
        GroupingCase{"breaksAndTabsAlone", {ch("\n", 10, 10), ch("\t", 15, 10), ch("\r", 20, 10)}, {}},
        GroupingCase{"breaksAndTabsNeverInsideALine",
                     {ch("a", 10, 10), ch("\t", 15, 10), ch("\n", 15, 10), ch("b", 15, 10)},
                     {{"ab", QRectF(10, 10, 10, 10)}}},
        GroupingCase{"wordAloneIsTheUnionOfItsLetters",
                     {onBaseline(ch("H", 10, 100, 7, 12), 102), onBaseline(ch("i", 17, 99, 3, 10), 102)},
                     {{"Hi", QRectF(10, 99, 10, 13)}}},
        GroupingCase{"wideGapSplitsLeftFirst",
                     word("Right", 100, 50) + word("Left", 10, 50),
                     {{"Left", QRectF(10, 50, 20, 10)}, {"Right", QRectF(100, 50, 25, 10)}}},
        GroupingCase{"gapAtThresholdKeepsOneLine", // average width 5: threshold 12.5; a word gap
                     word("ab", 0, 0) + word("cd", 22.5, 0),
                     {{"ab cd", QRectF(0, 0, 32.5, 10)}}},
        GroupingCase{"gapJustOverThresholdSplits",
                     word("ab", 0, 0) + word("cd", 22.51, 0),
                     {{"ab", QRectF(0, 0, 10, 10)}, {"cd", QRectF(22.51, 0, 10, 10)}}},
        GroupingCase{"narrowCharactersUseTheSixPointFloor", // average width 2: threshold 6
                     word("ab", 0, 0, 2) + word("cd", 10, 0, 2) + word("ef", 20.01, 0, 2),
                     {{"ab cd", QRectF(0, 0, 14, 10)}, {"ef", QRectF(20.01, 0, 4, 10)}}},
        GroupingCase{"keptBlanksAreTrimmedButWidenTheBox",
                     {ch(" ", 0, 0, 4, 10), ch("a", 4, 0), ch(QString(QChar(0x00A0)), 9, 0, 12, 10)},
                     {{"a", QRectF(0, 0, 21, 10)}}},
        GroupingCase{"wideSpaceIsDroppedBeforeGrouping", // would widen the box and lift the threshold to 20
                     word("ab", 0, 0) + std::vector<PdfTextChar>{ch(" ", 10, 0, 60, 10)} + word("cd", 24, 0),
                     {{"ab", QRectF(0, 0, 10, 10)}, {"cd", QRectF(24, 0, 10, 10)}}},
        GroupingCase{"blankRunMakesNoLine",
                     word("ab", 0, 0) +
                         std::vector<PdfTextChar>{ch(" ", 40, 0, 4, 10), ch(" ", 44, 0, 4, 10)},
                     {{"ab", QRectF(0, 0, 10, 10)}}},
        // Superscripts, subscripts and footnote marks stay on their line, in the word they touch as
        // copy reads them ("mc2", "x1"); the line's box takes them in.
        GroupingCase{"smallerRaisedGlyphStaysOnItsLine",
                     word("mc", 0, 100) + std::vector<PdfTextChar>{small("2", 10, 105.5, 6)} +
                         word("is", 16, 100),
                     {{"mc2 is", QRectF(0, 100, 26, 10.3)}}},
        GroupingCase{"smallerLoweredGlyphStaysOnItsLine",
                     word("x", 0, 100) + std::vector<PdfTextChar>{small("1", 5, 100, 6)} + word("y", 14, 100),
                     {{"x1 y", QRectF(0, 98.8, 19, 11.2)}}},
        GroupingCase{"footnoteMarkAfterAGapStaysOnItsLine",
                     word("end.", 0, 100) + std::vector<PdfTextChar>{small("3", 23, 106, 7)},
                     {{"end. 3", QRectF(0, 100, 26.5, 11.6)}}},
        // A glyph no smaller than the line's, within its height and narrow beside it (the sign of a
        // sum set in the text), is part of it too, read where it stands; higher up it is a line of
        // its own.
        GroupingCase{"sameSizeRaisedWithinTheHeightIsPartOfTheLine",
                     word("x", 0, 100) + std::vector<PdfTextChar>{ch("2", 5, 106, 3, 6)} + word("y", 8, 100),
                     {{"x2y", QRectF(0, 100, 13, 12)}}},
        GroupingCase{"sameSizeAboveTheHeightIsALineOfItsOwn",
                     word("x", 0, 100) + std::vector<PdfTextChar>{onBaseline(ch("2", 5, 108, 3, 6), 110.5)} +
                         word("y", 8, 100),
                     {{"2", QRectF(5, 108, 3, 6)}, {"xy", QRectF(0, 100, 13, 10)}}},
        GroupingCase{"smallGlyphFarFromEveryLineIsALineOfItsOwn",
                     word("ab", 0, 100) + std::vector<PdfTextChar>{small("n", 2, 111, 6)},
                     {{"n", QRectF(2, 109.8, 3, 6)}, {"ab", QRectF(0, 100, 10, 10)}}},
        // Lines 12 points apart: each small glyph goes with the line whose baseline is nearer, and no
        // glyph of one line lands in a word of the other.
        GroupingCase{"smallGlyphsBetweenTwoLinesGoToTheirOwn",
                     word("upper", 0, 100) + std::vector<PdfTextChar>{small("i", 25, 100, 6)} +
                         word("lower", 0, 88) + std::vector<PdfTextChar>{small("2", 25, 93.5, 6)},
                     {{"upperi", QRectF(0, 98.8, 28, 11.2)}, {"lower2", QRectF(0, 88, 28, 10.3)}}},
        // A glyph whose font claims a box far taller than the line neither joins the lines it
        // reaches into nor pulls them together.
        GroupingCase{"tallBoxReachesNoOtherLine",
                     word("one", 0, 100) + std::vector<PdfTextChar>{onBaseline(ch("+", 20, 70, 5, 42), 102)} +
                         word("two", 0, 88) + word("three", 0, 76),
                     {{"one +", QRectF(0, 70, 25, 42)},
                      {"two", QRectF(0, 88, 15, 10)},
                      {"three", QRectF(0, 76, 25, 10)}}},
        GroupingCase{"rowIsOrderedByXAlone",
                     {onBaseline(ch("c", 10, 101), 102.4), onBaseline(ch("a", 0, 103), 102.8),
                      onBaseline(ch("b", 5, 99), 102)},
                     {{"abc", QRectF(0, 99, 15, 14)}}},
        GroupingCase{"rowsGoDownThePage",
                     word("low", 0, 100) + word("high", 0, 200) + word("mid", 0, 150),
                     {{"high", QRectF(0, 200, 20, 10)},
                      {"mid", QRectF(0, 150, 15, 10)},
                      {"low", QRectF(0, 100, 15, 10)}}},
        GroupingCase{"twoColumnsGiveLeftThenRightPerRow",
                     word("L1", 0, 200) + word("L2", 0, 180) + word("R1", 300, 200) + word("R2", 300, 180),
                     {{"L1", QRectF(0, 200, 10, 10)},
                      {"R1", QRectF(300, 200, 10, 10)},
                      {"L2", QRectF(0, 180, 10, 10)},
                      {"R2", QRectF(300, 180, 10, 10)}}},
        // Word spaces the page has no character for: the reader's line changes, or the gap passes a
        // fifth of the font size (10 here). They go into the text only; boxes and splits stay.
        GroupingCase{"newReaderLineApartIsANewWord",
                     onLine(word("end.", 0, 0), 0) + onLine(word("Next", 29, 0), 1),
                     {{"end. Next", QRectF(0, 0, 49, 10)}}},
        GroupingCase{"newReaderLineTouchingStaysOneWord",
                     onLine(word("Hel", 0, 0), 0) + onLine(word("lo", 15, 0), 1),
                     {{"Hello", QRectF(0, 0, 25, 10)}}},
        GroupingCase{"overlappingReaderLinesStayOneWord",
                     onLine(word("ab", 0, 0), 0) + onLine(word("c", 9, 0), 1),
                     {{"abc", QRectF(0, 0, 14, 10)}}},
        GroupingCase{"gapOverTheWordSpaceWithinALine", // 0.15 of the size
                     word("ab", 0, 0) + word("cd", 11.51, 0) + word("ef", 23, 0),
                     {{"ab cdef", QRectF(0, 0, 33, 10)}}},
        GroupingCase{"newReaderLineLeftOfThePreviousOne", // content order right to left
                     onLine(word("second", 28, 0), 0) + onLine(word("first", 0, 0), 1),
                     {{"first second", QRectF(0, 0, 58, 10)}}},
        GroupingCase{"spaceOnThePageIsNotDoubled",
                     onLine(word("ab", 0, 0) + std::vector<PdfTextChar>{ch(" ", 10, 0, 3, 10)}, 0) +
                         onLine(word("cd", 16, 0), 1),
                     {{"ab cd", QRectF(0, 0, 26, 10)}}},
        GroupingCase{"readerLinesOfOneRowStillSplitAtColumnGaps",
                     onLine(word("left", 0, 0), 0) + onLine(word("right", 40, 0), 1),
                     {{"left", QRectF(0, 0, 20, 10)}, {"right", QRectF(40, 0, 25, 10)}}},
        // A tab is never read, but the gap it leaves is a word space like any other.
        GroupingCase{"aSkippedTabsGapIsAWordSpace",
                     word("ab", 0, 0) + std::vector<PdfTextChar>{ch("\t", 10, 0)} + word("cd", 13, 0),
                     {{"ab cd", QRectF(0, 0, 23, 10)}}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TextLines, DominantCharacterIsTheFirstOfTheLargestSize)
{
    std::vector<PdfTextChar> chars = {ch("a", 0, 0, 5, 10, 10, "Small"), ch("b", 5, 0, 5, 10, 14, "BigFirst"),
                                      ch("c", 10, 0, 5, 10, 14, "BigSecond"),
                                      ch("d", 15, 0, 5, 10, 12, "Mid")};
    chars[1].red = 0.5f;
    chars[1].blue = 1.0f;
    chars[2].green = 1.0f;
    const auto lines = CorePDFDocument::linesFromCharacters(chars);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].fontName, "BigFirst");
    EXPECT_EQ(lines[0].fontSize, 14.0);
    EXPECT_EQ(lines[0].colorR, 0.5f);
    EXPECT_EQ(lines[0].colorG, 0.0f);
    EXPECT_EQ(lines[0].colorB, 1.0f);
}

TEST(TextLines, EveryExtractionGivesNewIds)
{
    const auto first = CorePDFDocument::linesFromCharacters(word("ab", 0, 0));
    const auto second = CorePDFDocument::linesFromCharacters(word("ab", 0, 0));
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_FALSE(first[0].id.isNull());
    EXPECT_NE(first[0].id, second[0].id);
}

TEST(TextLines, FromARealPageInReadingOrder)
{
    testsupport::PdfFixture pdf;
    pdf.addPage("BT /F1 12 Tf 300 700 Td (Right column) Tj ET "
                "BT /F1 12 Tf 72 700 Td (Left column) Tj ET "
                "BT /F2 10 Tf 72 680 Td (Second row) Tj ET "
                "BT 0 0 1 rg /F4 18 Tf 72 740 Td (Title) Tj ET");
    const auto lines =
        CorePDFDocument::extractTextLines(platform::PdfDocument::fromData(pdf.build()).page(0));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].text, "Title");
    EXPECT_EQ(lines[0].fontName, "Helvetica-Bold");
    EXPECT_EQ(lines[0].fontSize, 18.0);
    EXPECT_EQ(lines[0].colorB, 1.0f);
    EXPECT_EQ(lines[1].text, "Left column");
    EXPECT_EQ(lines[2].text, "Right column");
    EXPECT_EQ(lines[3].text, "Second row");
    EXPECT_EQ(lines[3].fontName, "Times-Roman");
    EXPECT_NEAR(lines[1].x, 72.0, 0.01);
    EXPECT_LT(lines[1].y, 700.0);
    EXPECT_GT(lines[1].y + lines[1].height, 700.0 + 0.7 * 12);
}

// Lines 14 points apart for 12-point text: the middle one raises and lowers smaller glyphs (a
// superscript, subscripts, a footnote mark) towards its neighbours, whose words stay whole.
TEST(TextLines, ScriptsStayOnTheirLineBetweenTwoLinesOfProse)
{
    testsupport::PdfFixture pdf;
    pdf.addPage("BT /F2 12 Tf 72 714 Td (Energy and mass are one thing, said the physicist) Tj ET\n"
                "BT /F2 12 Tf 72 700 Td (so E = mc) Tj /F2 7 Tf 5 Ts (2) Tj /F2 12 Tf 0 Ts ( holds for x) Tj "
                "/F2 7 Tf -2.5 Ts (1) Tj /F2 12 Tf 0 Ts ( and x) Tj /F2 7 Tf -2.5 Ts (2) Tj "
                "/F2 12 Tf 0 Ts ( alike.) Tj /F2 7 Tf 5 Ts (3) Tj ET\n"
                "BT /F2 12 Tf 72 686 Td (Nothing of the formula reaches this line of prose) Tj ET\n");
    const auto lines =
        CorePDFDocument::extractTextLines(platform::PdfDocument::fromData(pdf.build()).page(0));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "Energy and mass are one thing, said the physicist");
    EXPECT_EQ(lines[1].text, "so E = mc2 holds for x1 and x2 alike.3");
    EXPECT_EQ(lines[2].text, "Nothing of the formula reaches this line of prose");
    // The middle line's box takes in its scripts, and only them.
    EXPECT_GT(lines[1].y + lines[1].height, 700 + 5 + 0.6 * 7);
    EXPECT_LT(lines[1].y, 700 - 2.5);
    EXPECT_GT(lines[1].y, 686 + 0.5 * 12);
}

TEST(TextLines, PageWithoutTextHasNoLines)
{
    testsupport::PdfFixture pdf;
    pdf.addPage("0 0 1 rg 10 10 100 100 re f");
    EXPECT_TRUE(
        CorePDFDocument::extractTextLines(platform::PdfDocument::fromData(pdf.build()).page(0)).empty());
}
