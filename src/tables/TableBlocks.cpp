#include "tables/TableBlocks.h"

#include "tables/RowBands.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

namespace PDFTools::detail {

namespace {

constexpr std::size_t kMinimumRunsPerRow = 2;
constexpr std::size_t kMinimumRowsPerTable = 2;
// A table holds at most this many lines of one run in a row (the lines of a tall cell), and a
// line of one run is checked against the columns of this many rows of several runs either side.
constexpr std::size_t kMostLoneLines = 8;
constexpr std::size_t kNeighbours = 3;
// Shares of the row pitch: a gap over kTableGap ends a table, unless a rule stands in it, which
// allows kRuledGap.
constexpr double kTableGap = 1.5;
constexpr double kRuledGap = 3.0;
constexpr double kContinuation = 0.8;
// A line over a table that crosses its columns is a heading when a rule parts it from the table,
// or a gap wider than this share of the white between its rows (the median), and kGapSlack points.
constexpr double kHeadingGap = 1.2;
constexpr double kGapSlack = 1.0;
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

double topOf(const Row &row)
{
    double top = row.front().line.y + row.front().line.height;
    for (const Run &run : row)
        top = std::max(top, run.line.y + run.line.height);
    return top;
}

// Whether a horizontal ruling lies between the rows above and below, across their text.
bool ruledBetween(const Row &above, const Row &below, const std::vector<platform::PdfRuling> &rulings)
{
    const double top = bottomOf(above), bottom = topOf(below);
    double left = above.front().line.x, right = maxX(above.back().line);
    left = std::min(left, below.front().line.x);
    right = std::max(right, maxX(below.back().line));
    return std::any_of(rulings.begin(), rulings.end(), [&](const platform::PdfRuling &ruling) {
        const double y = ruling.area.center().y();
        return ruling.horizontal() && y <= top && y >= bottom && ruling.area.left() < right &&
               ruling.area.right() > left;
    });
}

// The candidate cut where a gap over kTableGap × its pitch (the median distance between its rows
// of several runs) opens, kRuledGap × where a rule lies in it.
std::vector<Table> splitAtGaps(Table candidate, const std::vector<platform::PdfRuling> &rulings)
{
    std::vector<double> distances, rowDistances;
    std::optional<std::size_t> previous; // row of several runs
    for (std::size_t r = 0; r < candidate.size(); ++r) {
        if (r > 0)
            distances.push_back(bottomOf(candidate[r - 1]) - bottomOf(candidate[r]));
        if (candidate[r].size() < kMinimumRunsPerRow)
            continue;
        if (previous)
            rowDistances.push_back(bottomOf(candidate[*previous]) - bottomOf(candidate[r]));
        previous = r;
    }
    const double pitch = medianOf(std::move(rowDistances));
    std::vector<bool> apart(candidate.size(), false);
    for (std::size_t r = 1; r < candidate.size(); ++r) {
        apart[r] =
            distances[r - 1] > kTableGap * pitch &&
            (distances[r - 1] > kRuledGap * pitch || !ruledBetween(candidate[r - 1], candidate[r], rulings));
    }
    std::vector<Table> tables(1);
    for (std::size_t r = 0; r < candidate.size(); ++r) {
        if (apart[r])
            tables.emplace_back();
        tables.back().push_back(std::move(candidate[r]));
    }
    return tables;
}

std::size_t rowsOfSeveralRuns(const Table &table)
{
    return std::size_t(std::count_if(table.begin(), table.end(),
                                     [](const Row &row) { return row.size() >= kMinimumRunsPerRow; }));
}

bool isProseCell(const Piece &cell, double columnWidth)
{
    return cell.text.count(QLatin1Char(' ')) + 1 >= kProseWords &&
           cell.maxX - cell.minX >= kProseFill * columnWidth;
}

// The marker of a list item: a number or a letter with a point or a parenthesis ("3.", "b)",
// "iv."), or a bullet.
bool isListMarker(const QString &text)
{
    // No marker is longer ("viii."): most cells need no match.
    if (text.size() > 5)
        return false;
    static const QRegularExpression marker(
        QStringLiteral("^(\\d{1,3}|[A-Za-z]|[ivxIVX]{1,4})[.)]$|^[\u2022\u2013\u25aa\u25e6*-]$"));
    return marker.match(text).hasMatch();
}

// Two or more columns of full lines of running text, or a list: markers beside running text.
bool isProse(const CellGrid &grid)
{
    const std::size_t width = grid.front().cells.size();
    int proseColumns = 0, markerColumns = 0;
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
        int cells = 0, prose = 0, markers = 0;
        for (const CellRow &row : grid) {
            const Piece &cell = row.cells[c];
            if (cell.text.isEmpty())
                continue;
            ++cells;
            prose += isProseCell(cell, right - left) ? 1 : 0;
            markers += isListMarker(cell.text) ? 1 : 0;
        }
        if (cells > 0 && prose >= kProseShare * cells)
            ++proseColumns;
        else if (cells > 0 && markers == cells)
            ++markerColumns;
    }
    // A list: its markers (numbers, letters, bullets) beside items of running text.
    if (proseColumns >= 1 && markerColumns >= 1 && std::size_t(proseColumns + markerColumns) == width)
        return true;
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
    std::vector<std::vector<std::size_t>> filled;
    for (const CellRow &row : table)
        filled.push_back(filledColumns(row));
    const auto same = [&](std::size_t from, std::size_t to) {
        return std::all_of(filled.begin() + std::ptrdiff_t(from + 1), filled.begin() + std::ptrdiff_t(to),
                           [&](const std::vector<std::size_t> &columns) { return columns == filled[from]; });
    };
    for (std::size_t k = kMinimumRowsPerTable; k + kMinimumRowsPerTable <= n; ++k) {
        const std::size_t width = filled[0].size();
        if (!same(0, k))
            break;
        if (filled[k].size() != width && columnsUsed(table, k, n) != width)
            return k;
    }
    for (std::size_t k = n - kMinimumRowsPerTable; k >= kMinimumRowsPerTable; --k) {
        const std::size_t width = filled[n - 1].size();
        if (!same(k, n))
            break;
        if (filled[k - 1].size() != width && columnsUsed(table, 0, k) != width)
            return k;
    }
    return std::nullopt;
}

} // namespace

std::vector<Table> tablesOf(std::vector<Row> rows, const std::vector<platform::PdfRuling> &rulings)
{
    for (Row &row : rows)
        foldSuperscripts(row);
    std::vector<std::size_t> several; // the rows of several runs
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (rows[r].size() >= kMinimumRunsPerRow)
            several.push_back(r);
    }
    // A line of one run that reaches over a gap the rows of several runs around it leave open
    // crosses their columns: a heading, or running text.
    // Whether it is also centred on the columns it spans, as a header spread over them is.
    std::vector<bool> crossesColumns(rows.size(), false), centred(rows.size(), false);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (rows[r].size() != 1)
            continue;
        const auto at = std::lower_bound(several.begin(), several.end(), r);
        const auto from = at - std::min<std::ptrdiff_t>(at - several.begin(), kNeighbours);
        const auto to = at + std::min<std::ptrdiff_t>(several.end() - at, kNeighbours);
        std::vector<ColumnBand> extents;
        for (auto it = from; it != to; ++it)
            for (const Run &run : rows[*it])
                extents.push_back({run.line.x, maxX(run.line)});
        const PDFTextLine &line = rows[r].front().line;
        const std::vector<ColumnBand> covered = mergedExtents(std::move(extents));
        crossesColumns[r] = bridges(line.x, maxX(line), covered);
        // A few words over some of the columns, not a line of text over all of them.
        const bool some = !covered.empty() && (line.x > covered.front().hi || maxX(line) < covered.back().lo);
        centred[r] = crossesColumns[r] && some && line.text.count(QLatin1Char(' ')) + 1 < kProseWords &&
                     centredOn(line.x, maxX(line), covered);
    }
    std::vector<Table> tables;
    Table candidate;
    std::size_t lone = 0; // lines of one run at the candidate's end
    const auto close = [&] {
        for (Table &table : splitAtGaps(std::move(candidate), rulings)) {
            if (rowsOfSeveralRuns(table) >= kMinimumRowsPerTable)
                tables.push_back(std::move(table));
        }
        candidate.clear();
        lone = 0;
    };
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (rows[r].empty())
            continue;
        if (rows[r].size() >= kMinimumRunsPerRow) {
            candidate.push_back(std::move(rows[r]));
            lone = 0;
            continue;
        }
        // Only over a table may such a line be its header spread over several columns.
        if (crossesColumns[r] && (rowsOfSeveralRuns(candidate) > 0 || !centred[r])) {
            close();
            continue;
        }
        candidate.push_back(std::move(rows[r]));
        if (++lone > kMostLoneLines) {
            // Too many lines of one run for one cell: what came before ends, they may lead into
            // what follows.
            Table tail(std::make_move_iterator(candidate.end() - std::ptrdiff_t(kMostLoneLines)),
                       std::make_move_iterator(candidate.end()));
            candidate.erase(candidate.end() - std::ptrdiff_t(lone), candidate.end());
            close();
            candidate = std::move(tail);
            lone = kMostLoneLines;
        }
    }
    close();
    return tables;
}

CellGrid joinContinuations(CellGrid grid)
{
    std::vector<double> distances;
    for (std::size_t r = 1; r < grid.size(); ++r)
        distances.push_back(grid[r - 1].bottom - grid[r].bottom);
    const double pitch = rowPitch(distances);
    CellGrid joined;
    for (CellRow &row : grid) {
        const bool close = !joined.empty() && joined.back().bottom - row.bottom < kContinuation * pitch;
        const bool unkeyed = !joined.empty() && row.cells.front().text.isEmpty() &&
                             !joined.back().cells.front().text.isEmpty();
        if ((close || unkeyed) && row.fillsPartOf(joined.back())) {
            CellRow &above = joined.back();
            for (std::size_t c = 0; c < row.cells.size(); ++c) {
                if (!row.cells[c].text.isEmpty())
                    appendLine(above.cells[c], row.cells[c]);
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

// The heights of the horizontal rules across most of the table's width.
std::vector<double> rulesAcross(const CellGrid &grid, const std::vector<platform::PdfRuling> &rulings)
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
    return rules;
}

bool ruledApart(const std::vector<double> &rules, const CellRow &above, const CellRow &below)
{
    return std::any_of(rules.begin(), rules.end(),
                       [&](double y) { return y < middle(above) && y > middle(below); });
}

// The number of lines that fill every column the lines fill together.
std::size_t fullLines(const CellGrid &lines)
{
    std::vector<bool> used(lines.front().cells.size(), false);
    for (const CellRow &line : lines)
        for (const std::size_t c : filledColumns(line))
            used[c] = true;
    return std::size_t(std::count_if(lines.begin(), lines.end(), [&](const CellRow &line) {
        for (std::size_t c = 0; c < used.size(); ++c)
            if (used[c] && line.cells[c].text.isEmpty())
                return false;
        return true;
    }));
}

// The table's rows from its lines. Where horizontal rules part most of its lines, the band
// between two rules is one row, unless two or more of its lines fill every column (rows the page
// did not rule apart), and a line that leaves the first column empty continues the row above at
// any distance; elsewhere rows are the bands their cells fill.
CellGrid rowsFromLines(CellGrid grid, const std::vector<double> &rules)
{
    std::size_t ruled = 0;
    for (std::size_t r = 1; r < grid.size(); ++r)
        ruled += ruledApart(rules, grid[r - 1], grid[r]) ? 1 : 0;
    if (grid.size() < 3 || 2 * ruled < grid.size() - 1)
        return rowBands(std::move(grid));
    CellGrid rows, band;
    for (std::size_t r = 0; r <= grid.size(); ++r) {
        if (r == grid.size() || (r > 0 && ruledApart(rules, grid[r - 1], grid[r]))) {
            if (fullLines(band) < 2) {
                rows.push_back(joinedRows(band.begin(), band.end()));
            } else {
                for (CellRow &row : joinContinuations(rowBands(std::move(band))))
                    rows.push_back(std::move(row));
            }
            band.clear();
        }
        if (r < grid.size())
            band.push_back(std::move(grid[r]));
    }
    return rows;
}

} // namespace

std::vector<CellGrid> finishedTables(CellGrid grid, const std::vector<platform::PdfRuling> &rulings)
{
    const std::vector<double> rules = rulesAcross(grid, rulings);
    CellGrid rows = rowsFromLines(std::move(grid), rules);
    // Over the table, a line that crosses its columns is a heading when a rule or a wide gap parts
    // it from the table; under it, such a line is no row either. Lines of one cell there are none
    // of its rows.
    std::vector<double> gaps; // the white between a row and the next
    for (std::size_t r = 1; r < rows.size(); ++r)
        gaps.push_back(rows[r - 1].bottom - rows[r].top);
    const double usualGap = medianOf(gaps);
    const auto apart = [&](std::size_t r) {
        return r + 1 < rows.size() && (ruledApart(rules, rows[r], rows[r + 1]) ||
                                       gaps[r] > kHeadingGap * std::max(usualGap, 0.0) + kGapSlack);
    };
    // A header spread over several columns right over the table is a row of it.
    const auto spreadHeader = [&](std::size_t r) {
        return rows[r].spread && r + 1 < rows.size() && !apart(r);
    };
    std::size_t first = 0;
    while (first < rows.size() &&
           ((rows[first].filled() < kMinimumRunsPerRow && !spreadHeader(first)) ||
            ((rows[first].crosses || rows[first].alone || rows[first].spread) && apart(first))))
        ++first;
    std::size_t last = rows.size();
    while (last > first &&
           (rows[last - 1].filled() < kMinimumRunsPerRow || rows[last - 1].crosses || rows[last - 1].alone))
        --last;
    std::vector<CellGrid> tables(1);
    for (std::size_t r = first; r < last; ++r) {
        if (rows[r].filled() < kMinimumRunsPerRow && !(r == first && spreadHeader(r))) {
            tables.emplace_back();
            continue;
        }
        tables.back().push_back(std::move(rows[r]));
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
