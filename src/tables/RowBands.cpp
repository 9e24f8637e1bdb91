#include "tables/RowBands.h"

#include "tables/Continuation.h"
#include "tables/Tuning.h"

#include <algorithm>
#include <numeric>
#include <optional>

namespace tables {

namespace {

struct Cell {
    std::size_t first, last; // lines
    double bottom, top;
    bool upright; // its text set along the page's lines
};

std::vector<bool> filledColumns(const CellRow &line)
{
    std::vector<bool> columns;
    for (const Piece &cell : line.cells)
        columns.push_back(!cell.text.isEmpty());
    return columns;
}

// The distance below which two lines of one column are lines of one cell. Two lines of a column
// may be lines of one cell when one of them fills only columns the other fills (a cell wrapping
// beside cells of one line), or when lines of other columns stand between them (the lines of
// cells set in the middle of a taller one); the smallest distance of such two is the line step
// when it is one (tuning::kLineStep). Rows then stand further apart: the cut lies halfway to the next
// larger distance. 0 when the table shows no such step, or sets rows that close.
double cellStep(const CellGrid &lines, std::size_t columns)
{
    const std::vector<Span> extents = columnExtents(lines);
    std::vector<std::vector<bool>> filled;
    for (const CellRow &line : lines)
        filled.push_back(filledColumns(line));
    // Lines of one cell over the first row of several cells or under the last witness a step only
    // where the table has none inside, or for cells set in the middle: a line of text over or under
    // a table may stand as close.
    const auto several = [&](std::size_t r) {
        return std::count(filled[r].begin(), filled[r].end(), true) >= 2;
    };
    std::size_t first = 0, last = lines.size();
    while (first < lines.size() && !several(first))
        ++first;
    while (last > first && !several(last - 1))
        --last;
    std::optional<double> step, edgeStep, rowsApart;
    double stepSize = 0, edgeSize = 0;
    std::vector<double> distances;
    for (std::size_t c = 0; c < columns; ++c) {
        std::optional<std::size_t> above;
        for (std::size_t r = 0; r < lines.size(); ++r) {
            const Piece &piece = lines[r].cells[c];
            if (piece.text.isEmpty())
                continue;
            if (above) {
                const Piece &upper = lines[*above].cells[c];
                const double d = upper.minY - piece.minY;
                const double height = std::min(upper.maxY - upper.minY, piece.maxY - piece.minY);
                // Lines of other columns between two alike: a cell set in the middle of a taller
                // one; that holds over and under the rows too.
                const bool between = filled[r] == filled[*above] && r > *above + 1;
                // Two lines of this column alone: the lines of a cell taller than the cells beside
                // it (set at their middle), one under the other.
                const bool alone = filled[r] == filled[*above] && lines[r].filled() == 1;
                // Or lines that may share their cells (no number under a number), those of several
                // cells under a label spanning them only where each wrapped.
                const bool oneCell =
                    between || alone ||
                    (mayShareCells(lines[*above], lines[r]) &&
                     (!spannedBy(lines[*above], lines[r]) || wrapsOn(lines[r], lines[*above], extents)));
                const bool inside = (*above >= first && r < last) || between;
                const double size = std::max(upper.fontSize, piece.fontSize);
                if (d >= tuning::kLeastStep * height) {
                    distances.push_back(d);
                    std::optional<double> &kept = inside ? step : edgeStep;
                    if (oneCell && (!kept || d < *kept)) {
                        kept = d;
                        (inside ? stepSize : edgeSize) = size > 0 ? size : height;
                    }
                    if (!oneCell)
                        rowsApart = std::min(rowsApart.value_or(d), d);
                }
            }
            above = r;
        }
    }
    // Without a step inside the table, one over or under it counts only beside rows set apart.
    if (!step && edgeStep && rowsApart) {
        step = edgeStep;
        stepSize = edgeSize;
    }
    if (!step || *step > tuning::kLineStep * stepSize || (rowsApart && *rowsApart <= tuning::kDistinctStep * *step))
        return 0;
    std::optional<double> next;
    for (const double d : distances) {
        if (d > tuning::kDistinctStep * *step)
            next = std::min(next.value_or(d), d);
    }
    return next ? (*step + *next) / 2 : 0;
}

} // namespace

CellGrid rowBands(CellGrid lines)
{
    if (lines.size() < 2)
        return lines;
    const std::size_t columns = lines.front().cells.size();
    const double step = cellStep(lines, columns);
    std::vector<std::size_t> parent(lines.size());
    std::iota(parent.begin(), parent.end(), 0);
    // Each column's lines, in cells of lines a step apart.
    std::vector<Cell> cells;
    for (std::size_t c = 0; c < columns; ++c) {
        std::optional<std::size_t> open; // the cell the column's last line is in
        for (std::size_t r = 0; r < lines.size(); ++r) {
            const Piece &piece = lines[r].cells[c];
            if (piece.text.isEmpty())
                continue;
            if (open) {
                Cell &cell = cells[*open];
                if (lines[cell.last].cells[c].minY - piece.minY < step) {
                    parent[rootOf(parent, r)] = rootOf(parent, cell.last);
                    cell.last = r;
                    cell.bottom = std::min(cell.bottom, piece.minY);
                    cell.top = std::max(cell.top, piece.maxY);
                    continue;
                }
            }
            open = cells.size();
            cells.push_back({r, r, piece.minY, piece.maxY, piece.upright});
        }
    }
    // Cells beside each other are in one row: top down, each against those still open above it. Two
    // upright cells of one line each, on lines that each fill several columns, are in two rows: a
    // label set between the rows it spans is beside both, and belongs to the first.
    const auto twoRows = [&](const Cell &a, const Cell &b) {
        return a.first == a.last && b.first == b.last && a.first != b.first && a.upright && b.upright &&
               lines[a.first].filled() >= 2 && lines[b.first].filled() >= 2;
    };
    std::sort(cells.begin(), cells.end(), [](const Cell &a, const Cell &b) { return a.top > b.top; });
    std::vector<const Cell *> active;
    for (const Cell &cell : cells) {
        std::erase_if(active, [&](const Cell *other) { return other->bottom >= cell.top; });
        for (const Cell *other : active) {
            const double shared = std::min(cell.top, other->top) - std::max(cell.bottom, other->bottom);
            const double lower = std::min(cell.top - cell.bottom, other->top - other->bottom);
            if (shared > tuning::kBeside * lower && !twoRows(cell, *other))
                parent[rootOf(parent, cell.first)] = rootOf(parent, other->first);
        }
        active.push_back(&cell);
    }
    // A line of one cell between two lines of several cells that leave its column empty, those two
    // no further apart than kTableGap row pitches (the label takes no room of its own), is a label
    // set between the rows it spans: it belongs to the first.
    std::vector<double> pitches;
    std::optional<std::size_t> several;
    for (std::size_t r = 0; r < lines.size(); ++r) {
        if (lines[r].filled() < 2)
            continue;
        if (several)
            pitches.push_back(lines[*several].bottom - lines[r].bottom);
        several = r;
    }
    const double pitch = rowPitch(std::move(pitches));
    // So is a line of several cells, a row's labels, all in the leading columns the two leave empty.
    for (std::size_t r = 1; r + 1 < lines.size(); ++r) {
        const CellRow &above = lines[r - 1], &line = lines[r], &below = lines[r + 1];
        if (line.filled() < 1 || above.filled() < 2 || below.filled() < 2 ||
            above.bottom - below.bottom > tuning::kTableGap * pitch)
            continue;
        const auto emptyIn = [](const CellRow &row, std::size_t c) { return row.cells[c].text.isEmpty(); };
        std::size_t leading = 0; // the columns from the first that both leave empty
        while (leading < line.cells.size() && emptyIn(above, leading) && emptyIn(below, leading))
            ++leading;
        std::size_t last = 0; // one past the line's last filled column
        for (std::size_t c = 0; c < line.cells.size(); ++c)
            last = emptyIn(line, c) ? last : c + 1;
        const auto c = std::size_t(std::find_if(line.cells.begin(), line.cells.end(),
                                                [](const Piece &cell) { return !cell.text.isEmpty(); }) -
                                   line.cells.begin());
        const bool oneCell = line.filled() == 1 && emptyIn(above, c) && emptyIn(below, c);
        if (oneCell || last <= leading)
            parent[rootOf(parent, r)] = rootOf(parent, r - 1);
    }
    // Each row from its first line to its last; rows that interleave are one.
    std::vector<std::size_t> lastOf(lines.size());
    for (std::size_t r = 0; r < lines.size(); ++r)
        lastOf[rootOf(parent, r)] = r;
    CellGrid rows;
    for (std::size_t r = 0; r < lines.size();) {
        std::size_t end = r + 1;
        for (std::size_t k = r; k < end; ++k)
            end = std::max(end, lastOf[rootOf(parent, k)] + 1);
        if (end == r + 1)
            rows.push_back(std::move(lines[r]));
        else
            rows.push_back(joinedRows(lines.begin() + std::ptrdiff_t(r), lines.begin() + std::ptrdiff_t(end)));
        r = end;
    }
    return rows;
}

} // namespace tables
