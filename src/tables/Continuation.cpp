#include "tables/Continuation.h"

#include "tables/Tuning.h"

#include <optional>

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
    std::vector<double> distances;
    std::optional<std::size_t> previous; // row of several cells
    for (std::size_t r = 0; r < grid.size(); ++r) {
        if (grid[r].filled() < 2)
            continue;
        if (previous)
            distances.push_back(grid[*previous].bottom - grid[r].bottom);
        previous = r;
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
