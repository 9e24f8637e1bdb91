#include "tables/TableDetection.h"

#include <gtest/gtest.h>

using PDFTools::ColumnBand;

namespace {

PDFTextLine run(const char *text, double x, double y, double width = 40, double height = 10)
{
    PDFTextLine line;
    line.text = QString::fromUtf8(text);
    line.x = x;
    line.y = y;
    line.width = width;
    line.height = height;
    return line;
}

QList<QStringList> texts(const std::vector<PDFTools::TextRow> &rows)
{
    QList<QStringList> result;
    for (const PDFTools::TextRow &row : rows) {
        QStringList line;
        for (const PDFTextLine &r : row)
            line << r.text;
        result << line;
    }
    return result;
}

// A row of runs 100 pt apart at height y.
std::vector<PDFTextLine> tableRow(std::initializer_list<const char *> cells, double y)
{
    std::vector<PDFTextLine> runs;
    double x = 50;
    for (const char *cell : cells) {
        runs.push_back(run(cell, x, y));
        x += 100;
    }
    return runs;
}

std::vector<PDFTextLine> joined(std::initializer_list<std::vector<PDFTextLine>> parts)
{
    std::vector<PDFTextLine> all;
    for (const auto &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

} // namespace

TEST(TableDetection, RowsGoTopDownAndLeftToRight)
{
    const struct {
        const char *name;
        std::vector<PDFTextLine> runs;
        QList<QStringList> rows;
    } cases[] = {
        {"top first, then left to right",
         {run("b2", 200, 100), run("a1", 50, 700), run("b1", 50, 100), run("a2", 200, 700)},
         {{"a1", "a2"}, {"b1", "b2"}}},
        // Centres 700 + 5 and 704.99 + 5: less than half the smaller height (5) apart.
        {"just inside the tolerance", {run("a", 50, 700), run("b", 200, 704.99)}, {{"a", "b"}}},
        {"exactly half the smaller height apart starts a new row",
         {run("a", 50, 700), run("b", 200, 705)},
         {{"b"}, {"a"}}},
        {"the smaller height decides",
         {run("big", 50, 700, 40, 40), run("small", 200, 712, 40, 4)},
         {{"big"}, {"small"}}},
        // Compared with the row's first run, not its last: c drifts out although it is near b.
        {"compared with the first run of the row",
         {run("a", 50, 700), run("b", 150, 696), run("c", 250, 692)},
         {{"a", "b"}, {"c"}}},
        {"equal centres keep the engine's order before the sort by x",
         {run("second", 200, 700), run("first", 50, 700), run("third", 200, 700)},
         {{"first", "second", "third"}}},
        {"nothing", {}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(texts(PDFTools::groupIntoRows(c.runs)), c.rows) << c.name;
}

TEST(TableDetection, BandsGrowUntilAGapOfMoreThanOnePoint)
{
    const struct {
        const char *name;
        std::vector<PDFTextLine> runs;
        std::vector<ColumnBand> bands;
    } cases[] = {
        {"exactly 1 pt apart: one band", {run("a", 10, 0, 20), run("b", 31, 0, 9)}, {{10, 40}}},
        {"a little more than 1 pt: two bands",
         {run("a", 10, 0, 20), run("b", 31.000001, 0, 9)},
         {{10, 30}, {31.000001, 40.000001}}},
        {"overlapping runs widen the band", {run("a", 10, 0, 20), run("b", 15, 0, 30)}, {{10, 45}}},
        {"a run inside the band leaves it", {run("a", 10, 0, 50), run("b", 20, 0, 5)}, {{10, 60}}},
        {"sorted by x first",
         {run("c", 300, 0), run("a", 10, 0), run("b", 150, 0)},
         {{10, 50}, {150, 190}, {300, 340}}},
        // One wide run anywhere in the table merges columns that other rows keep apart.
        {"a wide run merges columns",
         {run("a", 10, 100), run("b", 100, 100), run("wide", 10, 50, 130)},
         {{10, 140}}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PDFTools::columnBands(c.runs), c.bands) << c.name;
}

TEST(TableDetection, EachRunGoesToTheBandUnderItsCentre)
{
    const std::vector<ColumnBand> bands = {{10, 50}, {100, 140}, {200, 240}};
    const struct {
        const char *name;
        PDFTools::TextRow row;
        QStringList cells;
    } cases[] = {
        {"a cell per band", {run("a", 10, 0), run("b", 100, 0), run("c", 200, 0)}, {"a", "b", "c"}},
        {"a missing run leaves its cell empty", {run("a", 10, 0), run("c", 200, 0)}, {"a", "", "c"}},
        {"two runs in one band are joined by a space",
         {run("left", 10, 0, 15), run("right", 30, 0, 20)},
         {"left right", "", ""}},
        {"band ends count", {run("lo", 0, 0, 20), run("hi", 130, 0, 20)}, {"lo", "hi", ""}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PDFTools::cellTexts(c.row, bands), c.cells) << c.name;
}

TEST(TableDetection, TablesAreConsecutiveRowsOfSeveralRuns)
{
    const std::vector<PDFTextLine> runningText = {run("Det här är löptext.", 50, 700, 300),
                                                  run("En rad i taget.", 50, 686, 300),
                                                  run("Och en till.", 50, 672, 300)};
    const struct {
        const char *name;
        std::vector<PDFTextLine> runs;
        QList<QStringList> result;
    } cases[] = {
        {"running text", runningText, {}},
        {"one row alone", tableRow({"a", "b", "c"}, 700), {}},
        {"two rows",
         joined({tableRow({"a", "b"}, 700), tableRow({"c", "d"}, 680)}),
         {{"a", "b"}, {"c", "d"}}},
        {"a table running to the bottom of the page",
         joined({runningText, tableRow({"x", "y"}, 200), tableRow({"z", "w"}, 180)}),
         {{"x", "y"}, {"z", "w"}}},
        {"a heading between two tables",
         joined({tableRow({"a", "b"}, 700),
                 tableRow({"c", "d"}, 680),
                 {run("Rubrik", 50, 650, 200)},
                 tableRow({"e", "f", "g"}, 620),
                 tableRow({"h", "i", "j"}, 600)}),
         {{"a", "b"}, {"c", "d"}, {}, {"e", "f", "g"}, {"h", "i", "j"}}},
        {"a row lacking a column",
         joined({tableRow({"a", "b", "c"}, 700), {run("d", 50, 680), run("f", 250, 680)}}),
         {{"a", "b", "c"}, {"d", "", "f"}}},
        {"a short run of rows between single lines is dropped",
         joined({{run("Rubrik", 50, 700, 200)}, tableRow({"a", "b"}, 680), {run("Slut", 50, 660, 200)}}),
         {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PDFTools::detectTables(c.runs), c.result) << c.name;
}
