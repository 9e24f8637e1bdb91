/*
 * Turns a grid of text pieces into the table's cells, each with its text, its words and, where one
 * can be settled, its number. A first pass reads each cell and counts, per column and over the
 * table, the cells that read only one way. A second pass picks each cell's value by those counts.
 * The passes can't be merged: a cell far down can still turn the lean of the column above it.
 */
#include "tables/TableCells.h"

#include "tables/CellNumber.h"

namespace tables {

namespace {

// Which way the cells that read only one way lean: the Swedish or the English way; none when
// neither outweighs the other.
struct Lean {
    int swedish = 0;
    int english = 0;

    // A number that reads both ways, or neither, counts for no side: it says nothing about how its
    // neighbours are written.
    void count(const CellNumber &number)
    {
        if (number.swedish && !number.english)
            ++swedish;
        else if (number.english && !number.swedish)
            ++english;
    }
    std::optional<bool> swedishWay() const
    {
        if (swedish == english)
            return std::nullopt;
        return swedish > english;
    }
};

// A cell's number as its column reads it (TableCells.h).
std::optional<double> valueOf(const QString &text, const CellNumber &number, bool timeColumn,
                              const Lean &column, const Lean &table)
{
    // Comes before the leans, which could otherwise read a clock time as a decimal number.
    if (timeColumn && CellNumber::isClockTime(text))
        return std::nullopt;
    // A column that leans decides alone, even when that reading is empty: with three cells only
    // Swedish and one only English, the English one gets no number.
    if (const std::optional<bool> way = column.swedishWay())
        return *way ? number.swedish : number.english;
    if (!number.isAmbiguous())
        return number.value();
    const std::optional<bool> swedish = table.swedishWay();
    if (!swedish)
        return std::nullopt;
    return *swedish ? number.swedish : number.english;
}

} // namespace

Table tableCellsOf(const CellGrid &grid)
{
    // The first row sets the width; the loops index every row by it unchecked, so no row may have
    // fewer cells.
    const std::size_t width = grid.empty() ? 0 : grid.front().cells.size();
    // Row by row in one block: a tall table has thousands of rows.
    std::vector<CellNumber> numbers(grid.size() * width);
    std::vector<Lean> columnLean(width);
    Lean tableLean;
    std::vector<bool> times(width, false);
    for (std::size_t r = 0; r < grid.size(); ++r) {
        for (std::size_t c = 0; c < width; ++c) {
            CellNumber &number = numbers[r * width + c];
            number = CellNumber::read(grid[r].cells[c].numberText);
            columnLean[c].count(number);
            tableLean.count(number);
            times[c] = times[c] || CellNumber::isOnlyATime(grid[r].cells[c].numberText);
        }
    }
    Table cells;
    cells.reserve(qsizetype(grid.size()));
    for (std::size_t r = 0; r < grid.size(); ++r) {
        QList<Cell> row;
        row.reserve(qsizetype(width));
        for (std::size_t c = 0; c < width; ++c) {
            const std::optional<double> value = valueOf(grid[r].cells[c].numberText, numbers[r * width + c],
                                                        times[c], columnLean[c], tableLean);
            row.append(Cell{grid[r].cells[c].text,
                            value ? std::optional<QString>(CellNumber::text(*value)) : std::nullopt,
                            grid[r].cells[c].words});
        }
        cells.append(std::move(row));
    }
    return cells;
}

} // namespace tables
