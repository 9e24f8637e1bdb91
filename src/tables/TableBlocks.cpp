#include "tables/TableBlocks.h"

#include "tables/Continuation.h"
#include "tables/ProseBlock.h"
#include "tables/RowBands.h"
#include "tables/Tuning.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>

namespace tables {

namespace {

using tuning::kMinimumRowsPerTable;
using tuning::kMinimumRunsPerRow;

double bottomOf(const Row &row)
{
    double bottom = row.front().whole.minY;
    for (const Run &run : row)
        bottom = std::min(bottom, run.whole.minY);
    return bottom;
}

// Where most of a row's runs stand: the middle of their bottoms (a label centred on the rows it
// spans hangs lower than the row it belongs to).
double usualBottomOf(const Row &row)
{
    std::vector<double> bottoms;
    bottoms.reserve(row.size());
    for (const Run &run : row)
        bottoms.push_back(run.whole.minY);
    return medianOf(bottoms);
}

// The distances from each row to the next (bottom to bottom, by where), and the row pitch over
// the rows of several runs.
template <class Where>
std::pair<std::vector<double>, double> distancesOf(const Candidate &candidate, Where where)
{
    std::vector<double> distances, rowDistances;
    std::optional<std::size_t> previous; // row of several runs
    for (std::size_t r = 0; r < candidate.size(); ++r) {
        if (r > 0)
            distances.push_back(where(candidate[r - 1]) - where(candidate[r]));
        if (candidate[r].size() < kMinimumRunsPerRow)
            continue;
        if (previous)
            rowDistances.push_back(where(candidate[*previous]) - where(candidate[r]));
        previous = r;
    }
    return {std::move(distances), rowPitch(std::move(rowDistances))};
}

double topOf(const Row &row)
{
    double top = row.front().whole.maxY;
    for (const Run &run : row)
        top = std::max(top, run.whole.maxY);
    return top;
}

// Whether a horizontal ruling lies between the rows above and below, across their text: between
// their middles, as a font's box reaches past its letters and tight small type sets the rule under
// a header inside the box of the row under it.
bool ruledBetween(const Row &above, const Row &below, const std::vector<platform::PdfRuling> &rulings)
{
    const double top = (bottomOf(above) + topOf(above)) / 2, bottom = (bottomOf(below) + topOf(below)) / 2;
    double left = above.front().whole.minX, right = above.back().whole.maxX;
    left = std::min(left, below.front().whole.minX);
    right = std::max(right, below.back().whole.maxX);
    return std::any_of(rulings.begin(), rulings.end(), [&](const platform::PdfRuling &ruling) {
        const double y = ruling.area.center().y();
        return ruling.horizontal() && y <= top && y >= bottom && ruling.area.left() < right &&
               ruling.area.right() > left;
    });
}

// The left and right edges of runs, each ascending, and whether an edge lines up with x.
struct RunEdges {
    std::vector<double> lefts, rights;

    void add(const Row &row)
    {
        for (const Run &run : row) {
            lefts.push_back(run.whole.minX);
            rights.push_back(run.whole.maxX);
        }
    }
    void sort()
    {
        std::sort(lefts.begin(), lefts.end());
        std::sort(rights.begin(), rights.end());
    }
    // Whether the piece starts where a run starts or ends where one ends.
    bool linesUp(const Piece &piece, const TextUnits &units) const
    {
        const auto near = [&](const std::vector<double> &edges, double x) {
            const auto it = std::lower_bound(edges.begin(), edges.end(), x - units.linedUp());
            return it != edges.end() && *it <= x + units.linedUp();
        };
        return near(lefts, piece.minX) || near(rights, piece.maxX);
    }
};

// Whether every row of rows [from, to) starts with a run whose edges line up with none of the edges
// of the runs of rows [above, from): the block does not follow their columns.
bool outOfLine(const Candidate &candidate, std::size_t above, std::size_t from, std::size_t to,
               const TextUnits &units)
{
    RunEdges edges;
    for (std::size_t r = above; r < from; ++r)
        edges.add(candidate[r]);
    edges.sort();
    for (std::size_t r = from; r < to; ++r) {
        if (edges.linesUp(candidate[r].front().whole, units))
            return false;
    }
    return from < to;
}

// Whether kMinimumSharedColumns of row's runs at least start or end where a run of the last
// kNeighbours rows of several runs among rows [from, to) does.
// (With fromTop, of the first kNeighbours such rows.)
bool linesUpWith(const Candidate &candidate, std::size_t from, std::size_t to, const Row &row,
                 const TextUnits &units, bool fromTop = false)
{
    RunEdges edges;
    std::ptrdiff_t neighbours = 0;
    for (std::size_t k = 0; k < to - from && neighbours < tuning::kNeighbours; ++k) {
        const std::size_t r = fromTop ? from + k : to - 1 - k;
        if (candidate[r].size() < kMinimumRunsPerRow)
            continue;
        ++neighbours;
        edges.add(candidate[r]);
    }
    edges.sort();
    const auto lined =
        std::count_if(row.begin(), row.end(), [&](const Run &run) { return edges.linesUp(run.whole, units); });
    return lined >= tuning::kMinimumSharedColumns;
}

// The candidate cut where a gap over kTableGap × its row pitch (between its rows of several runs)
// opens, kRuledGap × where a rule lies in it; and where a rule parts a table of several rows from a
// block under it that does not follow its columns (a totals block ruled off under line items).
std::vector<Candidate> splitAtGaps(Candidate candidate, const std::vector<platform::PdfRuling> &rulings,
                                   const TextUnits &units)
{
    // A gap is as wide from the rows' lowest texts as from where most of their texts stand (a label
    // hanging lower between two rows, or a table beside set a little higher, widens only one).
    const auto [distances, pitch] = distancesOf(candidate, bottomOf);
    const auto [usual, usualPitch] = distancesOf(candidate, usualBottomOf);
    const auto wider = [&](std::size_t r, double rows) {
        return distances[r - 1] > rows * pitch && usual[r - 1] > rows * usualPitch;
    };
    std::vector<bool> apart(candidate.size(), false);
    for (std::size_t r = 1; r < candidate.size(); ++r) {
        apart[r] = wider(r, tuning::kTableGap) &&
                   (wider(r, tuning::kRuledGap) || !ruledBetween(candidate[r - 1], candidate[r], rulings));
    }
    // A line of one run set apart over rows that follow the columns of the rows above it is a
    // section's heading (a group's name with space over it): the white above it parts nothing.
    for (std::size_t r = 1, since = 0; r + 1 < candidate.size(); ++r) {
        if (!apart[r])
            continue;
        if (candidate[r].size() < kMinimumRunsPerRow && !apart[r + 1] &&
            candidate[r + 1].size() >= kMinimumRunsPerRow && linesUpWith(candidate, since, r, candidate[r + 1], units))
            apart[r] = false;
        else
            since = r;
    }
    // A single row of several runs set off by a gap over a block of rows (a header) or under one (a
    // totals row) whose runs line up with the block's columns joins it: a printout sets its header
    // and its sum a blank line off the body. Two blocks of several rows still part.
    std::vector<std::size_t> starts; // of the blocks
    for (std::size_t r = 0; r < candidate.size(); ++r) {
        if (r == 0 || apart[r])
            starts.push_back(r);
    }
    starts.push_back(candidate.size());
    const auto single = [&](std::size_t b) {
        return starts[b + 1] - starts[b] == 1 && candidate[starts[b]].size() >= kMinimumRunsPerRow;
    };
    const auto several = [&](std::size_t b) {
        std::size_t rows = 0;
        for (std::size_t r = starts[b]; r < starts[b + 1]; ++r)
            rows += candidate[r].size() >= kMinimumRunsPerRow ? 1 : 0;
        return rows >= kMinimumRowsPerTable;
    };
    for (std::size_t b = 0; b + 2 < starts.size(); ++b) {
        const std::size_t over = starts[b], under = starts[b + 1], end = starts[b + 2];
        if ((single(b) && several(b + 1) &&
             linesUpWith(candidate, under, end, candidate[over], units, true)) ||
            (several(b) && single(b + 1) && linesUpWith(candidate, over, under, candidate[under], units)))
            apart[under] = false;
    }
    std::vector<std::size_t> ruled{0}; // where rules part the rows, and the end
    for (std::size_t r = 1; r < candidate.size(); ++r) {
        if (ruledBetween(candidate[r - 1], candidate[r], rulings))
            ruled.push_back(r);
    }
    ruled.push_back(candidate.size());
    std::size_t blockStart = 0; // of the rows since the last cut
    for (std::size_t k = 1; k + 1 < ruled.size(); ++k) {
        const std::size_t at = ruled[k];
        for (std::size_t r = blockStart + 1; r <= at; ++r)
            blockStart = apart[r] ? r : blockStart;
        std::size_t several = 0;
        for (std::size_t r = blockStart; r < at; ++r)
            several += candidate[r].size() >= kMinimumRunsPerRow ? 1 : 0;
        if (several >= kMinimumRowsPerTable && outOfLine(candidate, blockStart, at, ruled[k + 1], units)) {
            apart[at] = true;
            blockStart = at;
        }
    }
    std::vector<Candidate> tables(1);
    for (std::size_t r = 0; r < candidate.size(); ++r) {
        if (apart[r])
            tables.emplace_back();
        tables.back().push_back(std::move(candidate[r]));
    }
    return tables;
}

// Whether a run of the table's rows other than running text stands over x-span of piece.
bool reachedOver(const Candidate &table, const Piece &piece, const TextUnits &units)
{
    return std::any_of(table.begin(), table.end(), [&](const Row &row) {
        return std::any_of(row.begin(), row.end(), [&](const Run &run) {
            return !run.whole.runningText && run.whole.minX < piece.maxX - units.columnGap() &&
                   run.whole.maxX > piece.minX + units.columnGap();
        });
    });
}

std::size_t rowsOfSeveralRuns(const Candidate &table)
{
    return std::size_t(std::count_if(table.begin(), table.end(),
                                     [](const Row &row) { return row.size() >= kMinimumRunsPerRow; }));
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

// Whether rows [from, to) are rows of the table's first column whose values (their last filled cell)
// each lie within the reach of their column among rows [otherFrom, otherTo): they stand under that
// column, as rows set at tab stops the others share do, however few stops they fill. (A totals block
// under the items, its labels in their columns, is none; nor are pairs whose values start between
// the items' columns.)
bool valuesUnderTheirColumn(const CellGrid &table, std::size_t from, std::size_t to, std::size_t otherFrom,
                            std::size_t otherTo, const TextUnits &units)
{
    for (std::size_t r = from; r < to; ++r) {
        const std::vector<std::size_t> filled = filledColumns(table[r]);
        if (filled.front() != 0)
            return false;
        const std::size_t column = filled.back();
        double lo = std::numeric_limits<double>::max(), hi = -lo;
        for (std::size_t k = otherFrom; k < otherTo; ++k) {
            const Piece &cell = table[k].cells[column];
            if (!cell.text.isEmpty()) {
                lo = std::min(lo, cell.minX);
                hi = std::max(hi, cell.maxX);
            }
        }
        const Piece &value = table[r].cells[column];
        if (lo > hi || value.minX < lo - units.linedUp() || value.maxX > hi + units.linedUp())
            return false;
    }
    return true;
}

// Where a block of label/value pairs ends or starts: at least two rows that each fill the same two
// columns, before or after rows that use another number of columns together, unless their values
// stand under a column of those rows (a total and the sums under items set at tab stops). (A column
// that only some rows fill, as a table's notes are, parts nothing.)
// TableRows.RowsOfOneAmountUnderTheAmountsStayInTheTable
std::optional<std::size_t> columnChange(const CellGrid &table, const TextUnits &units)
{
    const std::size_t n = table.size();
    if (n < 2 * kMinimumRowsPerTable)
        return std::nullopt;
    std::vector<std::vector<std::size_t>> filled;
    for (const CellRow &row : table)
        filled.push_back(filledColumns(row));
    // The rows at the start, and at the end, that fill what the first (the last) fills.
    std::size_t prefix = 1, suffix = 1;
    while (prefix < n && filled[prefix] == filled[0])
        ++prefix;
    while (suffix < n && filled[n - 1 - suffix] == filled[n - 1])
        ++suffix;
    // The number of columns rows [0, k) and [k, n) use together.
    const std::size_t width = table.front().cells.size();
    std::vector<std::size_t> usedBefore(n + 1, 0), usedFrom(n + 1, 0);
    std::vector<bool> used(width, false);
    for (std::size_t k = 0; k < n; ++k) {
        usedBefore[k] = std::size_t(std::count(used.begin(), used.end(), true));
        for (const std::size_t c : filled[k])
            used[c] = true;
    }
    usedBefore[n] = std::size_t(std::count(used.begin(), used.end(), true));
    used.assign(width, false);
    for (std::size_t k = n; k-- > 0;) {
        for (const std::size_t c : filled[k])
            used[c] = true;
        usedFrom[k] = std::size_t(std::count(used.begin(), used.end(), true));
    }
    const std::size_t pair = 2;
    if (filled[0].size() == pair) {
        for (std::size_t k = kMinimumRowsPerTable; k + kMinimumRowsPerTable <= n && k <= prefix; ++k) {
            if (filled[k].size() != pair && usedFrom[k] != pair && !valuesUnderTheirColumn(table, 0, k, k, n, units))
                return k;
        }
    }
    if (filled[n - 1].size() == pair) {
        for (std::size_t k = n - kMinimumRowsPerTable; k >= kMinimumRowsPerTable && n - k <= suffix; --k) {
            if (filled[k - 1].size() != pair && usedBefore[k] != pair &&
                !valuesUnderTheirColumn(table, k, n, 0, k, units))
                return k;
        }
    }
    return std::nullopt;
}

// The blocks' columns (filled by some row of each) share: at least two columns, those of one block
// among the other's.
bool shareColumns(const std::vector<bool> &above, const std::vector<bool> &below)
{
    std::size_t both = 0;
    bool aboveInBelow = true, belowInAbove = true;
    for (std::size_t c = 0; c < above.size(); ++c) {
        both += above[c] && below[c] ? 1 : 0;
        aboveInBelow = aboveInBelow && (!above[c] || below[c]);
        belowInAbove = belowInAbove && (!below[c] || above[c]);
    }
    return both >= kMinimumRunsPerRow && (aboveInBelow || belowInAbove);
}

// Marks the section rows of rows [first, last): a row of one cell, in the first column, between
// blocks of rows of several cells that share their columns (a group's name over its rows, a
// heading of an income statement's part). Between blocks whose columns differ it is a heading
// that parts two tables.
void markSections(CellGrid &rows, std::size_t first, std::size_t last)
{
    const std::size_t width = rows.empty() ? 0 : rows.front().cells.size();
    // (Its text may reach over the next columns: a section's name spread from the first.)
    const auto single = [&](std::size_t r) {
        return rows[r].filled() == 1 && !rows[r].cells.front().text.isEmpty();
    };
    // The columns each block uses, a block being the rows between two rows of one cell.
    std::vector<std::vector<bool>> blocks;
    std::vector<std::size_t> blockOf(rows.size(), 0);
    blocks.emplace_back(width, false);
    for (std::size_t r = first; r < last; ++r) {
        if (rows[r].filled() < kMinimumRunsPerRow) {
            blocks.emplace_back(width, false);
            blockOf[r] = blocks.size() - 1;
            continue;
        }
        blockOf[r] = blocks.size() - 1;
        for (std::size_t c = 0; c < width; ++c)
            blocks.back()[c] = blocks.back()[c] || !rows[r].cells[c].text.isEmpty();
    }
    for (std::size_t r = first + 1; r + 1 < last; ++r) {
        if (!single(r) || rows[r - 1].filled() < kMinimumRunsPerRow || rows[r + 1].filled() < kMinimumRunsPerRow)
            continue;
        rows[r].section = shareColumns(blocks[blockOf[r - 1]], blocks[blockOf[r]]);
    }
}

} // namespace

std::vector<Candidate> tablesOf(std::vector<Row> rows, const std::vector<platform::PdfRuling> &rulings,
                            const TextUnits &units)
{
    std::vector<std::size_t> several; // the rows of several runs
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (rows[r].size() >= kMinimumRunsPerRow)
            several.push_back(r);
    }
    // A line of one run that reaches over a gap the rows of several runs around it leave open
    // crosses their columns: a heading, or running text.
    // Whether it is also centred on the columns it spans, as a header spread over them is.
    std::vector<bool> crossesColumns(rows.size(), false), centred(rows.size(), false),
        besideColumns(rows.size(), false), paragraphEnd(rows.size(), false), sectionName(rows.size(), false);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (rows[r].size() != 1)
            continue;
        const auto at = std::lower_bound(several.begin(), several.end(), r);
        const auto from = at - std::min<std::ptrdiff_t>(at - several.begin(), tuning::kNeighbours);
        const auto to = at + std::min<std::ptrdiff_t>(several.end() - at, tuning::kNeighbours);
        std::vector<Span> extents;
        double largest = 0;
        for (auto it = from; it != to; ++it) {
            for (const Run &run : rows[*it]) {
                extents.push_back({run.whole.minX, run.whole.maxX});
                largest = std::max(largest, run.whole.fontSize);
            }
        }
        const Piece &line = rows[r].front().whole;
        const std::vector<Span> covered = mergedExtents(std::move(extents), units.columnGap());
        crossesColumns[r] = bridges(line.minX, line.maxX, covered, units.columnGap());
        // A few words over some of the columns, not a line of text over all of them, in the size of
        // the cells around it: a title set larger is no header.
        const bool some =
            !covered.empty() && (line.minX > covered.front().hi || line.maxX < covered.back().lo);
        const bool larger = tuning::kSameSize * line.fontSize > largest;
        centred[r] = crossesColumns[r] && some && !line.runningText && !larger &&
                     centredOn(line.minX, line.maxX, covered);
        // Running text starting left of the columns stands beside or under the table (a payment
        // sentence under its totals), not in a column of it. (A cell's longer line runs on to the
        // right past the rows around it, never to the left.)
        besideColumns[r] =
            line.runningText && !covered.empty() && line.minX < covered.front().lo - units.columnGap();
        // A few words starting where the first column starts, right over a row of several runs, in
        // the size of the cells around it: a section's name spread over the first columns.
        sectionName[r] = crossesColumns[r] && !covered.empty() && !line.runningText && !larger &&
                         std::abs(line.minX - covered.front().lo) <= units.linedUp() && r + 1 < rows.size() &&
                         rows[r + 1].size() >= kMinimumRunsPerRow;
    }
    // The last line of a paragraph: a line of one run right under a line of running text (within
    // kLinePitch of its height), starting where it starts and no wider. Over a table it is that
    // paragraph's, as is the line it ends (a short last line right over a table's header); inside
    // one, the next line of a wrapped cell.
    for (std::size_t r = 1; r < rows.size(); ++r) {
        if (rows[r].size() != 1 || rows[r - 1].size() != 1)
            continue;
        const Piece &line = rows[r].front().whole, &over = rows[r - 1].front().whole;
        const bool prose = over.runningText || paragraphEnd[r - 1];
        paragraphEnd[r] = prose && line.upright && std::abs(line.minX - over.minX) <= units.linedUp() &&
                          line.maxX <= over.maxX + units.columnGap() &&
                          over.minY - line.minY <= tuning::kLinePitch * over.height();
    }
    std::vector<Candidate> tables;
    Candidate candidate;
    std::size_t lone = 0; // lines of one run at the candidate's end
    const auto close = [&] {
        for (Candidate &table : splitAtGaps(std::move(candidate), rulings, units)) {
            if (rowsOfSeveralRuns(table) >= kMinimumRowsPerTable)
                tables.push_back(std::move(table));
        }
        candidate.clear();
        lone = 0;
    };
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // A word set across the lines alone in its row (a page number in a turned page's margin) is
        // no cell.
        if (rows[r].empty() || (rows[r].size() == 1 && !rows[r].front().whole.upright))
            continue;
        if (rows[r].size() >= kMinimumRunsPerRow) {
            candidate.push_back(std::move(rows[r]));
            lone = 0;
            continue;
        }
        // Only over a table may such a line be its header spread over several columns.
        // A section's name between rows of as many runs stays in the table.
        const bool section = sectionName[r] && !candidate.empty() &&
                             candidate.back().size() >= kMinimumRunsPerRow &&
                             candidate.back().size() == rows[r + 1].size();
        if ((crossesColumns[r] && !section && (rowsOfSeveralRuns(candidate) > 0 || !centred[r])) ||
            besideColumns[r] || (paragraphEnd[r] && rowsOfSeveralRuns(candidate) == 0)) {
            // Beside the table's text, with none of it over the line (a paragraph over a table in
            // one page column, beside the other column's rows), it ends nothing: it is no row.
            if (rowsOfSeveralRuns(candidate) > 0 && !reachedOver(candidate, rows[r].front().whole, units))
                continue;
            close();
            continue;
        }
        candidate.push_back(std::move(rows[r]));
        if (++lone > tuning::kMostLoneLines) {
            // Too many lines of one run for one cell: what came before ends, they may lead into
            // what follows.
            Candidate tail(std::make_move_iterator(candidate.end() - std::ptrdiff_t(tuning::kMostLoneLines)),
                       std::make_move_iterator(candidate.end()));
            candidate.erase(candidate.end() - std::ptrdiff_t(lone), candidate.end());
            close();
            candidate = std::move(tail);
            lone = tuning::kMostLoneLines;
        }
    }
    close();
    return tables;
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
        if (ruling.horizontal() && across >= tuning::kRuleSpan * (right - left))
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
// between two rules is one row, unless two or more of its lines fill every column the band fills or
// two of its lines cannot share cells (a number under a number: a group of rows the page did not
// rule apart, its name in its first row only): then its own lines make its rows. Elsewhere rows
// are the bands their cells fill.
CellGrid rowsFromLines(CellGrid grid, const std::vector<double> &rules)
{
    std::size_t ruled = 0;
    for (std::size_t r = 1; r < grid.size(); ++r)
        ruled += ruledApart(rules, grid[r - 1], grid[r]) ? 1 : 0;
    if (grid.size() <= kMinimumRowsPerTable || double(ruled) < tuning::kRuledShare * double(grid.size() - 1))
        return joinContinuations(rowBands(std::move(grid)));
    CellGrid rows, band;
    for (std::size_t r = 0; r <= grid.size(); ++r) {
        if (r == grid.size() || (r > 0 && ruledApart(rules, grid[r - 1], grid[r]))) {
            // Lines that cannot share cells (a number under a number) are rows however ruled.
            bool rowsOfTheirOwn = fullLines(band) >= 2;
            for (std::size_t k = 1; k < band.size(); ++k)
                rowsOfTheirOwn = rowsOfTheirOwn || !mayShareCells(band[k - 1], band[k]);
            if (!rowsOfTheirOwn) {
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

// Whether row r holds text after its first and each of those cells lines up with the nearest cell
// over it in its column, in rows [from, r): starts or ends where it does.
bool othersLineUp(const CellGrid &rows, std::size_t from, std::size_t r, const TextUnits &units)
{
    const std::vector<std::size_t> filled = filledColumns(rows[r]);
    if (filled.size() < kMinimumRunsPerRow)
        return false;
    return std::all_of(filled.begin() + 1, filled.end(), [&](std::size_t c) {
        const Piece &cell = rows[r].cells[c];
        for (std::size_t above = r; above-- > from;) {
            const Piece &over = rows[above].cells[c];
            if (over.text.isEmpty())
                continue;
            return std::abs(over.minX - cell.minX) <= units.linedUp() ||
                   std::abs(over.maxX - cell.maxX) <= units.linedUp();
        }
        return false;
    });
}

} // namespace

std::vector<CellGrid> finishedTables(CellGrid grid, const std::vector<platform::PdfRuling> &rulings,
                                     const TextUnits &units)
{
    const std::vector<double> rules = rulesAcross(grid, rulings);
    CellGrid rows = rowsFromLines(std::move(grid), rules);
    // Over the table, a line that crosses its columns is a heading when a rule or a wide gap parts
    // it from the table; a line of several cells that sit over its columns is its header, whatever
    // parts it from the rows under it. Under the table, a line that crosses its columns is no row.
    // Lines of one cell there are none of its rows.
    std::vector<double> gaps; // the white between a row and the next
    for (std::size_t r = 1; r < rows.size(); ++r)
        gaps.push_back(rows[r - 1].bottom - rows[r].top);
    std::vector<double> ordered = gaps;
    const double usualGap = medianOf(ordered);
    const auto apart = [&](std::size_t r) {
        return r + 1 < rows.size() && (ruledApart(rules, rows[r], rows[r + 1]) ||
                                       gaps[r] > tuning::kHeadingGap * std::max(usualGap, 0.0) + units.columnGap());
    };
    // A header spread over several columns right over the table is a row of it, and so is one
    // with rules of its own under its spans, whatever white parts it.
    const auto spreadHeader = [&](std::size_t r) {
        return rows[r].spread && r + 1 < rows.size() && (!apart(r) || rows[r].underlined);
    };
    // A row of cells that sit over the table's columns: none of its text crosses them, and it heads
    // most of the columns the rows under it fill.
    const auto heads = [&](std::size_t r) {
        if (rows[r].crosses)
            return false;
        std::size_t body = 0, headed = 0;
        for (std::size_t c = 0; c < rows[r].cells.size(); ++c) {
            const bool filledUnder = std::any_of(rows.begin() + std::ptrdiff_t(r + 1), rows.end(),
                                                 [c](const CellRow &row) { return !row.cells[c].text.isEmpty(); });
            body += filledUnder ? 1 : 0;
            headed += filledUnder && !rows[r].cells[c].text.isEmpty() ? 1 : 0;
        }
        return 2 * headed > body;
    };
    std::size_t first = 0;
    while (first < rows.size() && ((rows[first].filled() < kMinimumRunsPerRow && !spreadHeader(first)) ||
                                   ((rows[first].crosses || rows[first].alone || rows[first].spread) &&
                                    apart(first) && !heads(first) && !spreadHeader(first))))
        ++first;
    // A row under the table's rows whose first text runs on over the columns (a totals label) is the
    // table's last row when its other cells line up with the columns over them.
    const auto totals = [&](std::size_t r) {
        return r > first && rows[r].crosses && !rows[r].alone && othersLineUp(rows, first, r, units);
    };
    std::size_t last = rows.size();
    while (last > first && (rows[last - 1].filled() < kMinimumRunsPerRow ||
                            ((rows[last - 1].crosses || rows[last - 1].alone) && !totals(last - 1))))
        --last;
    markSections(rows, first, last);
    // A group's name right over the table's first rows is a section row as the names of the later
    // groups are, whatever heading stands over it: one cell, starting where theirs do.
    // TableRows.AGroupsNameOverTheFirstRowsIsASectionRowWhateverStandsOverIt
    if (first > 0 && first < last && !apart(first - 1)) {
        const CellRow &name = rows[first - 1];
        const auto like = [&](const CellRow &section) {
            return section.section &&
                   std::abs(section.cells.front().minX - name.cells.front().minX) <= units.linedUp();
        };
        if (name.filled() == 1 && !name.cells.front().text.isEmpty() && !name.crosses &&
            std::any_of(rows.begin() + std::ptrdiff_t(first), rows.begin() + std::ptrdiff_t(last), like)) {
            --first;
            rows[first].section = true;
        }
    }
    std::vector<CellGrid> tables(1);
    for (std::size_t r = first; r < last; ++r) {
        if (rows[r].filled() < kMinimumRunsPerRow && !rows[r].section && !(r == first && spreadHeader(r))) {
            tables.emplace_back();
            continue;
        }
        tables.back().push_back(std::move(rows[r]));
    }
    for (std::size_t t = 0; t < tables.size(); ++t) {
        if (const std::optional<std::size_t> change = columnChange(tables[t], units)) {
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

} // namespace tables
