// The reader's stages on runs of text built here: rows of runs, the extents columns are made of,
// runs into the columns under their centres, and which rows make tables.
#include "TableWords.h"

#include "tables/AlignedColumns.h"
#include "tables/TableReader.h"
#include "tables/TableRuns.h"

#include <gtest/gtest.h>

#include <algorithm>

using tables::Span;

namespace {

// A run of one word: its text and box (x, y its bottom left), 10 pt high unless told.
tables::Run run(const char *text, double x, double y, double width = 40, double height = 10)
{
    tables::Piece piece;
    piece.text = QString::fromUtf8(text);
    piece.numberText = piece.text;
    piece.minX = x;
    piece.maxX = x + width;
    piece.minY = y;
    piece.maxY = y + height;
    piece.fontSize = height;
    return {piece, {piece}};
}

QList<QStringList> texts(const std::vector<tables::Row> &rows)
{
    QList<QStringList> result;
    for (const tables::Row &row : rows) {
        QStringList line;
        for (const tables::Run &r : row)
            line << r.whole.text;
        result << line;
    }
    return result;
}

// A row of words 100 pt apart at height y.
tablewords::Page &tableRow(tablewords::Page &page, std::initializer_list<const char *> cells, double y)
{
    std::vector<std::pair<const char *, double>> words;
    double x = 50;
    for (const char *cell : cells) {
        words.push_back({cell, x});
        x += 100;
    }
    return page.row(y, words);
}

} // namespace

// Rows from the top down, each left to right, whatever order the runs come in: runs with equal
// centres and edges go by their text, not by the engine's order.
TEST(TableDetection, RowsGoTopDownAndLeftToRight)
{
    const struct {
        const char *name;
        std::vector<tables::Run> runs;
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
        {"equal centres and edges go by their text",
         {run("third", 200, 700), run("first", 50, 700), run("second", 200, 700)},
         {{"first", "second", "third"}}},
        {"nothing", {}, {}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(texts(tables::rowsOf(c.runs)), c.rows) << c.name;
        std::vector<tables::Run> reversed(c.runs.rbegin(), c.runs.rend());
        EXPECT_EQ(texts(tables::rowsOf(reversed)), c.rows) << c.name << ", reversed";
    }
}

// Extents merge into the ranges columns are made of until a gap of more than a column gap (a tenth
// of the text's size) parts them: the same in units of the text at any size.
TEST(TableDetection, ExtentsMergeUntilAGapOfMoreThanAColumnGap)
{
    const struct {
        const char *name;
        std::vector<Span> extents;
        std::vector<Span> merged;
    } cases[] = {
        {"exactly a column gap apart: one range", {{10, 30}, {31, 40}}, {{10, 40}}},
        {"a little more than a column gap: two ranges", {{10, 30}, {31.000001, 40}}, {{10, 30}, {31.000001, 40}}},
        {"overlapping extents widen the range", {{10, 30}, {15, 45}}, {{10, 45}}},
        {"an extent inside the range leaves it", {{10, 60}, {20, 25}}, {{10, 60}}},
        {"sorted by x first", {{300, 340}, {10, 50}, {150, 190}}, {{10, 50}, {150, 190}, {300, 340}}},
    };
    for (const double scale : {0.5, 1.0, 2.0}) {
        tables::TextUnits units;
        units.em = 10 * scale;
        for (const auto &c : cases) {
            std::vector<Span> extents, merged;
            for (const Span &s : c.extents)
                extents.push_back({s.lo * scale, s.hi * scale});
            for (const Span &s : c.merged)
                merged.push_back({s.lo * scale, s.hi * scale});
            EXPECT_EQ(tables::mergedExtents(extents, units.columnGap()), merged) << c.name << " ×" << scale;
        }
    }
}

// Each run goes to the column under its centre; a row lacking one leaves its cell empty, two runs
// of one row in a column are joined by a space.
TEST(TableDetection, EachRunGoesToTheColumnUnderItsCentre)
{
    const auto cells = [](std::vector<tables::Row> rows) {
        tables::TextUnits units;
        const std::optional<tables::CellGrid> grid = tables::alignedCells(std::move(rows), {}, units);
        QList<QStringList> result;
        for (const tables::CellRow &row : grid.value_or(tables::CellGrid())) {
            QStringList line;
            for (const tables::Piece &cell : row.cells)
                line << cell.text;
            result << line;
        }
        return result;
    };
    EXPECT_EQ(cells({{run("a", 10, 700), run("b", 100, 700), run("c", 200, 700)},
                     {run("d", 10, 680), run("f", 200, 680)},
                     {run("g", 10, 660), run("h", 100, 660), run("i", 200, 660)}}),
              (QList<QStringList>{{"a", "b", "c"}, {"d", "", "f"}, {"g", "h", "i"}}));
    // Other rows span both runs: they lie in one column.
    EXPECT_EQ(cells({{run("a", 10, 700), run("b", 100, 700)},
                     {run("left", 10, 680, 15), run("right", 30, 680, 15), run("c", 100, 680)},
                     {run("d", 10, 660), run("e", 100, 660)}}),
              (QList<QStringList>{{"a", "b"}, {"left right", "c"}, {"d", "e"}}));
}

TEST(TableDetection, TablesAreConsecutiveRowsOfSeveralRuns)
{
    const auto runningText = [](tablewords::Page &page) -> tablewords::Page & {
        return page.row(700, {{"Det", 50}, {"här", 70}, {"är", 90}, {"löptext.", 105}})
            .row(686, {{"En", 50}, {"rad", 65}, {"i", 85}, {"taget.", 95}})
            .row(672, {{"Och", 50}, {"en", 70}, {"till.", 85}});
    };
    tablewords::Page prose, one, two, bottom, heading, section, lacking, short_;
    runningText(prose);
    tableRow(one, {"a", "b", "c"}, 700);
    tableRow(tableRow(two, {"a", "b"}, 700), {"c", "d"}, 680);
    tableRow(tableRow(runningText(bottom), {"x", "y"}, 200), {"z", "w"}, 180);
    tableRow(tableRow(heading, {"a", "b"}, 700), {"c", "d"}, 680)
        .row(650, {{"Rubrik_over_tabellen_som_korsar", 50}});
    tableRow(tableRow(heading, {"e", "f", "g"}, 620), {"h", "i", "j"}, 600);
    tableRow(tableRow(section, {"a", "b"}, 700), {"c", "d"}, 680).row(650, {{"Rubrik", 50}});
    tableRow(tableRow(section, {"e", "f"}, 620), {"h", "i"}, 600);
    tableRow(lacking, {"a", "b", "c"}, 700).row(680, {{"d", 50}, {"f", 250}});
    short_.row(700, {{"Rubrik_som_korsar_tabellen", 50}});
    tableRow(short_, {"a", "b"}, 680).row(660, {{"Slut_under_tabellen_korsar", 50}});
    const struct {
        const char *name;
        const tablewords::Page &page;
        QList<QStringList> result;
    } cases[] = {
        {"running text", prose, {}},
        {"one row alone", one, {}},
        {"two rows", two, {{"a", "b"}, {"c", "d"}}},
        {"a table running to the bottom of the page", bottom, {{"x", "y"}, {"z", "w"}}},
        // The heading's blocks do not share their columns: it parts two tables.
        {"a heading between two tables", heading, {{"a", "b"}, {"c", "d"}, {}, {"e", "f", "g"}, {"h", "i", "j"}}},
        // Blocks that share their columns: a section row of one table, its text in the first column.
        {"a section row between two blocks", section, {{"a", "b"}, {"c", "d"}, {"Rubrik", ""}, {"e", "f"}, {"h", "i"}}},
        {"a row lacking a column", lacking, {{"a", "b", "c"}, {"d", "", "f"}}},
        {"a short run of rows between single lines is dropped", short_, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.page.texts(), c.result) << c.name << tablewords::shown(c.page.texts());
}
