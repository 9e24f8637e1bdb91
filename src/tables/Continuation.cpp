#include "tables/Continuation.h"

#include "tables/CellNumber.h"
#include "tables/Tuning.h"

#include <algorithm>
#include <limits>

namespace tables {

namespace {

bool isNumber(const Piece &cell)
{
    return !cell.text.isEmpty() && CellNumber::read(cell.numberText).isNumber();
}

// The width of a text's first word, its share of the text's width by its characters.
double firstWordWidth(const Piece &cell)
{
    const qsizetype space = cell.text.indexOf(u' ');
    if (space < 0 || cell.text.isEmpty())
        return cell.maxX - cell.minX;
    return (cell.maxX - cell.minX) * double(space) / double(cell.text.size());
}

} // namespace

bool mayShareCells(const CellRow &upper, const CellRow &lower)
{
    if (!lower.fillsPartOf(upper) && !upper.fillsPartOf(lower))
        return false;
    for (std::size_t c = 0; c < upper.cells.size(); ++c) {
        if (isNumber(upper.cells[c]) && isNumber(lower.cells[c]))
            return false;
    }
    return true;
}

bool spannedBy(const CellRow &upper, const CellRow &lower)
{
    double size = 0, top = -std::numeric_limits<double>::max();
    for (std::size_t c = 0; c < lower.cells.size(); ++c) {
        size = std::max(size, lower.cells[c].fontSize);
        if (!lower.cells[c].text.isEmpty() && !upper.cells[c].text.isEmpty())
            top = std::max(top, upper.cells[c].maxY);
    }
    for (std::size_t c = 0; c < lower.cells.size(); ++c) {
        const Piece &over = upper.cells[c];
        if (lower.cells[c].text.isEmpty() && !over.text.isEmpty() &&
            over.maxY < top - tuning::kLeastStep * size)
            return true;
    }
    return false;
}

bool wrapsOn(const CellRow &lower, const CellRow &upper, const std::vector<Span> &columns)
{
    bool any = false;
    for (std::size_t c = 0; c < lower.cells.size(); ++c) {
        const Piece &cell = lower.cells[c], &over = upper.cells[c];
        if (cell.text.isEmpty() || over.text.isEmpty())
            continue;
        if ((over.maxX - over.minX) + firstWordWidth(cell) <= columns[c].hi - columns[c].lo)
            return false;
        any = true;
    }
    return any;
}

std::vector<Span> columnExtents(const CellGrid &lines)
{
    const std::size_t width = lines.empty() ? 0 : lines.front().cells.size();
    std::vector<Span> columns(width);
    std::vector<bool> any(width, false);
    for (const CellRow &line : lines) {
        for (std::size_t c = 0; c < width; ++c) {
            const Piece &cell = line.cells[c];
            if (cell.text.isEmpty())
                continue;
            columns[c] = any[c] ? Span{std::min(columns[c].lo, cell.minX), std::max(columns[c].hi, cell.maxX)}
                                : Span{cell.minX, cell.maxX};
            any[c] = true;
        }
    }
    return columns;
}

bool continues(const CellRow &line, const CellRow &above, double pitch, bool between,
               const std::vector<Span> &columns)
{
    if (line.section || above.section)
        return false;
    if (line.fillsPartOf(above) && mayShareCells(above, line)) {
        // How far under the texts over its own it stands (a label spanning rows, set lower in the
        // row above, is none of those).
        double distance = above.bottom - line.bottom;
        for (std::size_t c = 0; c < line.cells.size(); ++c) {
            if (!line.cells[c].text.isEmpty())
                distance = std::max(distance, above.cells[c].minY - line.cells[c].minY);
        }
        if (distance < tuning::kContinuation * pitch)
            return true;
        // Rows set as close as a cell's lines: the next lines of several cells, their words too wide
        // to fit, unless a label of the row above spans the line. (A line of one cell there is a
        // row: a section's name.)
        double size = 0;
        for (const Piece &cell : line.cells)
            size = std::max(size, cell.fontSize);
        if (!spannedBy(above, line) && line.filled() >= 2 && distance <= tuning::kLineStep * size &&
            pitch <= tuning::kLineStep * size && wrapsOn(line, above, columns))
            return true;
        // The table's last line, one cell outside the first column a line step of its size under
        // the row: the last line of the row's wrapped cell.
        if (!between && line.filled() == 1 && line.cells.front().text.isEmpty() && above.filled() >= 2 &&
            distance <= tuning::kLineStep * size)
            return true;
    }
    return between && line.filled() == 1 && line.cells.front().text.isEmpty() && above.filled() >= 2;
}

void joinInto(CellRow &row, const CellRow &below)
{
    for (std::size_t c = 0; c < row.cells.size(); ++c) {
        if (!below.cells[c].text.isEmpty())
            appendLine(row.cells[c], below.cells[c]);
    }
    row.top = std::max(row.top, below.top);
    row.bottom = std::min(row.bottom, below.bottom);
    row.lines += below.lines;
    row.crosses = row.crosses || below.crosses;
    row.alone = row.alone || below.alone;
    row.spread = row.spread || below.spread;
    row.underlined = row.underlined || below.underlined;
}

CellRow joinedRows(CellGrid::const_iterator first, CellGrid::const_iterator last)
{
    CellRow row = *first;
    for (auto it = std::next(first); it != last; ++it)
        joinInto(row, *it);
    return row;
}

CellGrid joinContinuations(CellGrid grid)
{
    // From a row's last line to the next row's line, over rows of several cells the later of one line.
    std::vector<double> distances;
    for (std::size_t r = 1; r < grid.size(); ++r) {
        if (grid[r - 1].filled() >= 2 && grid[r].filled() >= 2 && grid[r].lines == 1)
            distances.push_back(grid[r - 1].bottom - grid[r].bottom);
    }
    const double pitch = rowPitch(std::move(distances));
    const std::vector<Span> columns = columnExtents(grid);
    CellGrid joined;
    for (std::size_t r = 0; r < grid.size(); ++r) {
        CellRow &row = grid[r];
        if (!joined.empty() && continues(row, joined.back(), pitch, r + 1 < grid.size(), columns)) {
            joinInto(joined.back(), row);
            continue;
        }
        joined.push_back(std::move(row));
    }
    return joined;
}

} // namespace tables
