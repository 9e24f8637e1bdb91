#include "tables/Continuation.h"

#include "tables/Tuning.h"

namespace tables {

bool continues(const CellRow &line, const CellRow &above, double pitch, bool between)
{
    if (line.section || above.section)
        return false;
    if (line.fillsPartOf(above) && above.bottom - line.bottom < tuning::kContinuation * pitch)
        return true;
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
    CellGrid joined;
    for (std::size_t r = 0; r < grid.size(); ++r) {
        CellRow &row = grid[r];
        if (!joined.empty() && continues(row, joined.back(), pitch, r + 1 < grid.size())) {
            joinInto(joined.back(), row);
            continue;
        }
        joined.push_back(std::move(row));
    }
    return joined;
}

} // namespace tables
