#include "pagetools/TableBlocks.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace PDFTools::detail {

namespace {

constexpr std::size_t kMinimumRunsPerRow = 2;
constexpr std::size_t kMinimumRowsPerTable = 2;
// A line of one run may continue a cell when it stands at most this many of its heights below
// the row above, under one of its cells.
constexpr double kCloseBelow = 1.6;
// Shares of the row pitch.
constexpr double kTableGap = 1.5;
constexpr double kContinuation = 0.8;
// Running text: a cell of at least kProseWords words filling kProseFill of its column's width; a
// column of such cells in kProseShare of its rows.
constexpr int kProseWords = 5;
constexpr double kProseFill = 0.6;
constexpr double kProseShare = 0.6;
constexpr int kProseColumns = 2;
// A horizontal rule of a table spans at least this share of its width.
constexpr double kRuleSpan = 0.8;

double bottomOf(const Row &row)
{
    double bottom = row.front().line.y;
    for (const Run &run : row)
        bottom = std::min(bottom, run.line.y);
    return bottom;
}

// The usual distance between consecutive rows: the median of the upper half of the distances,
// as continuation lines stand closer than rows.
double pitchOf(std::vector<double> distances)
{
    if (distances.empty())
        return 0;
    std::sort(distances.begin(), distances.end());
    const std::size_t half = distances.size() / 2;
    return distances[half + (distances.size() - half) / 2];
}

// The candidate cut where a gap over kTableGap × its pitch opens.
std::vector<Table> splitAtGaps(Table candidate)
{
    std::vector<double> distances;
    for (std::size_t r = 1; r < candidate.size(); ++r)
        distances.push_back(bottomOf(candidate[r - 1]) - bottomOf(candidate[r]));
    const double pitch = pitchOf(distances);
    std::vector<Table> tables(1);
    for (std::size_t r = 0; r < candidate.size(); ++r) {
        if (r > 0 && distances[r - 1] > kTableGap * pitch)
            tables.emplace_back();
        tables.back().push_back(std::move(candidate[r]));
    }
    return tables;
}

// Whether line lies under one run of above, short of the next: in that run's column.
bool underOneCell(const PDFTextLine &line, const Row &above)
{
    for (std::size_t k = 0; k < above.size(); ++k) {
        const bool overlaps = line.x < maxX(above[k].line) && maxX(line) > above[k].line.x;
        if (!overlaps)
            continue;
        const bool before = k == 0 || line.x > maxX(above[k - 1].line);
        const bool after = k + 1 == above.size() || maxX(line) < above[k + 1].line.x;
        return before && after;
    }
    return false;
}

std::size_t filled(const CellRow &row)
{
    return std::size_t(std::count_if(row.cells.begin(), row.cells.end(),
                                     [](const Piece &cell) { return !cell.text.isEmpty(); }));
}

// Whether every cell row fills, above fills too, and above fills more.
bool continuesCells(const CellRow &above, const CellRow &row)
{
    for (std::size_t c = 0; c < row.cells.size(); ++c) {
        if (!row.cells[c].text.isEmpty() && above.cells[c].text.isEmpty())
            return false;
    }
    return filled(row) < filled(above);
}

bool isProseCell(const Piece &cell, double columnWidth)
{
    return cell.text.count(QLatin1Char(' ')) + 1 >= kProseWords &&
           cell.maxX - cell.minX >= kProseFill * columnWidth;
}

// Two or more columns of full lines of running text.
bool isProse(const CellGrid &grid)
{
    const std::size_t width = grid.front().cells.size();
    int proseColumns = 0;
    for (std::size_t c = 0; c < width; ++c) {
        double left = 0, right = 0;
        bool any = false;
        for (const CellRow &row : grid) {
            const Piece &cell = row.cells[c];
            if (cell.text.isEmpty())
                continue;
            left = any ? std::min(left, cell.minX) : cell.minX;
            right = any ? std::max(right, cell.maxX) : cell.maxX;
            any = true;
        }
        int cells = 0, prose = 0;
        for (const CellRow &row : grid) {
            const Piece &cell = row.cells[c];
            if (cell.text.isEmpty())
                continue;
            ++cells;
            prose += isProseCell(cell, right - left) ? 1 : 0;
        }
        if (cells > 0 && prose >= kProseShare * cells)
            ++proseColumns;
    }
    return proseColumns >= kProseColumns;
}

std::vector<std::size_t> filledColumns(const CellRow &row)
{
    std::vector<std::size_t> columns;
    for (std::size_t c = 0; c < row.cells.size(); ++c) {
        if (!row.cells[c].text.isEmpty())
            columns.push_back(c);
    }
    return columns;
}

// The number of columns the rows [from, to) use together.
std::size_t columnsUsed(const CellGrid &table, std::size_t from, std::size_t to)
{
    std::vector<bool> used(table.front().cells.size(), false);
    for (std::size_t r = from; r < to; ++r)
        for (const std::size_t c : filledColumns(table[r]))
            used[c] = true;
    return std::size_t(std::count(used.begin(), used.end(), true));
}

// Where the number of columns changes: a block of at least two rows that each fill the same
// columns (label/value pairs), before or after rows that use another number of columns together.
std::optional<std::size_t> columnChange(const CellGrid &table)
{
    const std::size_t n = table.size();
    if (n < 2 * kMinimumRowsPerTable)
        return std::nullopt;
    const auto same = [&](std::size_t from, std::size_t to) {
        for (std::size_t r = from + 1; r < to; ++r)
            if (filledColumns(table[r]) != filledColumns(table[from]))
                return false;
        return true;
    };
    for (std::size_t k = kMinimumRowsPerTable; k + kMinimumRowsPerTable <= n; ++k) {
        const std::size_t width = filledColumns(table[0]).size();
        if (!same(0, k))
            break;
        if (filledColumns(table[k]).size() != width && columnsUsed(table, k, n) != width)
            return k;
    }
    for (std::size_t k = n - kMinimumRowsPerTable; k >= kMinimumRowsPerTable; --k) {
        const std::size_t width = filledColumns(table[n - 1]).size();
        if (!same(k, n))
            break;
        if (filledColumns(table[k - 1]).size() != width && columnsUsed(table, 0, k) != width)
            return k;
    }
    return std::nullopt;
}

} // namespace

std::vector<Table> tablesOf(std::vector<Row> rows)
{
    for (Row &row : rows)
        foldSuperscripts(row);
    rows.emplace_back(); // closes a table that runs to the bottom of the page
    std::vector<Table> tables;
    Table candidate;
    const auto close = [&] {
        // A candidate ends with a row of several runs.
        while (!candidate.empty() && candidate.back().size() < kMinimumRunsPerRow)
            candidate.pop_back();
        for (Table &table : splitAtGaps(std::move(candidate))) {
            if (table.size() >= kMinimumRowsPerTable)
                tables.push_back(std::move(table));
        }
        candidate.clear();
    };
    for (Row &row : rows) {
        if (row.size() >= kMinimumRunsPerRow) {
            candidate.push_back(std::move(row));
            continue;
        }
        if (row.size() == 1 && !candidate.empty()) {
            const PDFTextLine &line = row.front().line;
            const bool below = bottomOf(candidate.back()) - line.y < kCloseBelow * line.height;
            if (below && underOneCell(line, candidate.back())) {
                candidate.push_back(std::move(row));
                continue;
            }
        }
        close();
    }
    return tables;
}

CellGrid joinContinuations(CellGrid grid, bool keyed)
{
    std::vector<double> distances;
    for (std::size_t r = 1; r < grid.size(); ++r)
        distances.push_back(grid[r - 1].bottom - grid[r].bottom);
    const double pitch = pitchOf(distances);
    CellGrid joined;
    for (CellRow &row : grid) {
        const bool close = !joined.empty() && joined.back().bottom - row.bottom < kContinuation * pitch;
        const bool unkeyed = keyed && !joined.empty() && row.cells.front().text.isEmpty() &&
                             !joined.back().cells.front().text.isEmpty();
        if ((close || unkeyed) && continuesCells(joined.back(), row)) {
            CellRow &above = joined.back();
            for (std::size_t c = 0; c < row.cells.size(); ++c) {
                if (!row.cells[c].text.isEmpty())
                    appendToCell(above.cells[c], row.cells[c]);
            }
            above.bottom = row.bottom;
            continue;
        }
        joined.push_back(std::move(row));
    }
    return joined;
}

namespace {

double middle(const CellRow &row)
{
    return (row.top + row.bottom) / 2;
}

CellGrid joinWithinRules(CellGrid grid, const std::vector<platform::PdfRuling> &rulings)
{
    double left = 0, right = 0;
    bool any = false;
    for (const CellRow &row : grid) {
        for (const Piece &cell : row.cells) {
            if (cell.text.isEmpty())
                continue;
            left = any ? std::min(left, cell.minX) : cell.minX;
            right = any ? std::max(right, cell.maxX) : cell.maxX;
            any = true;
        }
    }
    std::vector<double> rules;
    for (const platform::PdfRuling &ruling : rulings) {
        const QRectF &area = ruling.area;
        const double across = std::min(area.right(), right) - std::max(area.left(), left);
        if (ruling.horizontal() && across >= kRuleSpan * (right - left))
            rules.push_back(area.center().y());
    }
    const auto ruledApart = [&](const CellRow &above, const CellRow &below) {
        return std::any_of(rules.begin(), rules.end(),
                           [&](double y) { return y < middle(above) && y > middle(below); });
    };
    std::size_t ruled = 0;
    for (std::size_t r = 1; r < grid.size(); ++r)
        ruled += ruledApart(grid[r - 1], grid[r]) ? 1 : 0;
    if (grid.size() < 3 || 2 * ruled < grid.size() - 1)
        return grid;
    CellGrid joined, band;
    for (std::size_t r = 0; r <= grid.size(); ++r) {
        if (r == grid.size() || (r > 0 && ruledApart(grid[r - 1], grid[r]))) {
            for (CellRow &row : joinContinuations(std::move(band), true))
                joined.push_back(std::move(row));
            band.clear();
        }
        if (r < grid.size())
            band.push_back(std::move(grid[r]));
    }
    return joined;
}

} // namespace

std::vector<CellGrid> finishedTables(CellGrid grid, const std::vector<platform::PdfRuling> &rulings)
{
    std::vector<CellGrid> tables(1);
    for (CellRow &row : joinContinuations(joinWithinRules(std::move(grid), rulings), false)) {
        if (filled(row) < kMinimumRunsPerRow) {
            tables.emplace_back();
            continue;
        }
        tables.back().push_back(std::move(row));
    }
    for (std::size_t t = 0; t < tables.size(); ++t) {
        if (const std::optional<std::size_t> change = columnChange(tables[t])) {
            CellGrid after(tables[t].begin() + std::ptrdiff_t(*change), tables[t].end());
            tables[t].erase(tables[t].begin() + std::ptrdiff_t(*change), tables[t].end());
            tables.insert(tables.begin() + std::ptrdiff_t(t + 1), std::move(after));
        }
    }
    std::vector<CellGrid> kept;
    for (CellGrid &table : tables) {
        if (table.size() < kMinimumRowsPerTable || isProse(table))
            continue;
        // Columns only the rows left out used are none of this table's.
        for (std::size_t c = table.front().cells.size(); c-- > 0;) {
            const bool empty = std::all_of(table.begin(), table.end(),
                                           [c](const CellRow &row) { return row.cells[c].text.isEmpty(); });
            if (empty) {
                for (CellRow &row : table)
                    row.cells.erase(row.cells.begin() + std::ptrdiff_t(c));
            }
        }
        kept.push_back(std::move(table));
    }
    return kept;
}

} // namespace PDFTools::detail
