#include "pdf/CorePDFEngine.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"
#include "support/PdfFixture.h"

#include <gtest/gtest.h>

using platform::PdfTextChar;

namespace {

PdfTextChar ch(const QString &text, double x, double y, double w = 5, double h = 10, double size = 10,
               const QString &font = "Helvetica")
{
    PdfTextChar c;
    c.code = text.toUcs4().value(0);
    c.box = QRectF(x, y, w, h);
    c.fontName = font;
    c.fontSize = size;
    return c;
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
                     {ch("H", 10, 100, 7, 12), ch("i", 17, 99, 3, 10)},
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
        GroupingCase{"superscriptNearTheMedianJoins",
                     word("x", 0, 100) + std::vector<PdfTextChar>{ch("2", 5, 102.5, 3, 6)} +
                         word("y", 8, 100),
                     {{"x2y", QRectF(0, 100, 13, 10)}}},
        GroupingCase{"raisedFartherStartsItsOwnRow",
                     word("x", 0, 100) + std::vector<PdfTextChar>{ch("2", 5, 106, 3, 6)} + word("y", 8, 100),
                     {{"2", QRectF(5, 106, 3, 6)}, {"xy", QRectF(0, 100, 13, 10)}}},
        GroupingCase{"rowIsOrderedByXAlone",
                     {ch("c", 10, 101), ch("a", 0, 103), ch("b", 5, 99)},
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
        GroupingCase{"gapOverAFifthOfTheSizeWithinALine",
                     word("ab", 0, 0) + word("cd", 12.01, 0) + word("ef", 23.99, 0),
                     {{"ab cdef", QRectF(0, 0, 33.99, 10)}}},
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
        GroupingCase{"gapsAcrossSkippedTabsAreNoWordSpace",
                     word("ab", 0, 0) + std::vector<PdfTextChar>{ch("\t", 10, 0)} + word("cd", 13, 0),
                     {{"abcd", QRectF(0, 0, 23, 10)}}}),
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

TEST(TextLines, PageWithoutTextHasNoLines)
{
    testsupport::PdfFixture pdf;
    pdf.addPage("0 0 1 rg 10 10 100 100 re f");
    EXPECT_TRUE(
        CorePDFDocument::extractTextLines(platform::PdfDocument::fromData(pdf.build()).page(0)).empty());
}
