#include "tables/LinesOverHeader.h"

#include "tables/AlignedColumns.h"
#include "tables/Tuning.h"

#include <QChar>
#include <QList>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace tables {

namespace {

// A column of the body: the extent of its cells, and the edges all of them share.
struct BodyColumn {
    Span span;
    std::optional<double> left, right;
};

std::vector<BodyColumn> bodyColumns(const CellGrid &grid, const TextUnits &units)
{
    std::vector<BodyColumn> columns;
    for (std::size_t c = 0; c < grid.front().cells.size(); ++c) {
        constexpr double far = std::numeric_limits<double>::max();
        double minLeft = far, maxLeft = -far, minRight = far, maxRight = -far;
        for (const CellRow &row : grid) {
            const Piece &cell = row.cells[c];
            if (cell.text.isEmpty())
                continue;
            minLeft = std::min(minLeft, cell.minX);
            maxLeft = std::max(maxLeft, cell.minX);
            minRight = std::min(minRight, cell.maxX);
            maxRight = std::max(maxRight, cell.maxX);
        }
        if (minLeft > maxLeft)
            continue;
        BodyColumn column{{minLeft, maxRight}, std::nullopt, std::nullopt};
        if (maxLeft - minLeft <= units.linedUp())
            column.left = minLeft;
        if (maxRight - minRight <= units.linedUp())
            column.right = maxRight;
        columns.push_back(column);
    }
    return columns;
}

bool overlaps(const Piece &piece, const Span &span, double gap)
{
    return std::min(piece.maxX, span.hi) - std::max(piece.minX, span.lo) > gap;
}

// Whether a word stands over more than one column.
bool overTwo(const Piece &word, const std::vector<BodyColumn> &columns, double gap)
{
    return std::count_if(columns.begin(), columns.end(),
                         [&](const BodyColumn &column) { return overlaps(word, column.span, gap); }) > 1;
}

// Whether the row fills the columns as a row of the table does: a word over each, none over two.
bool fills(const Row &row, const std::vector<BodyColumn> &columns, const TextUnits &units)
{
    std::vector<bool> over(columns.size(), false);
    for (const Run &run : row) {
        for (const Piece &word : run.words) {
            if (overTwo(word, columns, units.columnGap()))
                return false;
            for (std::size_t c = 0; c < columns.size(); ++c)
                over[c] = over[c] || overlaps(word, columns[c].span, units.columnGap());
        }
    }
    return std::all_of(over.begin(), over.end(), [](bool filled) { return filled; });
}

// Whether the row is a full header over the columns: one run over each, none over two. A run over
// none heads a column the rows read leave empty (deposits on a page of withdrawals).
bool fullHeader(const Row &row, const std::vector<BodyColumn> &columns, const TextUnits &units)
{
    if (!fills(row, columns, units))
        return false;
    std::vector<int> runsOver(columns.size(), 0);
    for (const Run &run : row) {
        if (overTwo(run.whole, columns, units.columnGap()))
            return false;
        for (std::size_t c = 0; c < columns.size(); ++c)
            runsOver[c] += overlaps(run.whole, columns[c].span, units.columnGap()) ? 1 : 0;
    }
    return std::all_of(runsOver.begin(), runsOver.end(), [](int runs) { return runs == 1; });
}

// Whether most of the letters of the rows read right to left (Hebrew, Arabic): the table's first
// column is then its rightmost.
bool readsRightToLeft(const Candidate &rows)
{
    long balance = 0;
    for (const Row &row : rows) {
        for (const Run &run : row) {
            for (const char32_t c : run.whole.text.toUcs4()) {
                const QChar::Direction direction = QChar::direction(c);
                balance += direction == QChar::DirR || direction == QChar::DirAL ? 1
                           : direction == QChar::DirL                            ? -1
                                                                                 : 0;
            }
        }
    }
    return balance > 0;
}

// Whether a word of the row runs past an edge a column's cells share on from the column before it,
// its run set where that column's cells are: a value starting where a column starts runs on into
// the next ("8327-9," past the texts' start), or one ending where an amount column ends runs back
// into the one before ("saldo" past the amounts' end). No cell of the table reads across its
// columns so; a header wider than its column reaches past its edges from a run of its own or of
// headers joined edge to edge, not set at the next column's edge. The row holds text over the first
// column (the rightmost where the table reads right to left), as a line of labels and values does:
// an upper level of a header spans the columns of values, and leaves the first column's heading to
// the full header under it.
bool runsPastAnEdge(const Row &row, const std::vector<BodyColumn> &columns, bool rightToLeft,
                    const TextUnits &units)
{
    const double gap = units.columnGap(), near = units.linedUp();
    const auto across = [&](const Piece &word, const std::optional<double> &edge) {
        return edge && word.minX < *edge - gap && word.maxX > *edge + gap;
    };
    const auto at = [&](double x, const std::optional<double> &edge) {
        return edge && std::abs(x - *edge) <= near;
    };
    const Run &start = rightToLeft ? row.back() : row.front();
    if (!overlaps(start.whole, rightToLeft ? columns.back().span : columns.front().span, gap))
        return false;
    return std::any_of(row.begin(), row.end(), [&](const Run &run) {
        return std::any_of(run.words.begin(), run.words.end(), [&](const Piece &word) {
            for (std::size_t c = 0; c < columns.size(); ++c) {
                if (c > 0 && across(word, columns[c].left) && at(run.whole.minX, columns[c - 1].left))
                    return true;
                if (c + 1 < columns.size() && across(word, columns[c].right) &&
                    at(run.whole.maxX, columns[c + 1].right))
                    return true;
            }
            return false;
        });
    });
}

} // namespace

std::size_t linesOverHeader(const Candidate &candidate, const std::vector<platform::PdfRuling> &rulings,
                            const TextUnits &units)
{
    // A header is tried wherever it stands, however many lines are over it: only a line holding
    // more runs than every line over it may be one, and at most kLinesOverHeader such lines are
    // tried. Past them, or with no header found, no line is parted off: every line stays a row.
    std::size_t most = 0; // runs in the rows over the header tried
    std::size_t tried = 0;
    std::optional<bool> rightToLeft;
    for (std::size_t h = 1;
         tried < tuning::kLinesOverHeader && h + tuning::kMinimumRowsPerTable < candidate.size(); ++h) {
        most = std::max(most, candidate[h - 1].size());
        // A full header holds more runs than any line over it: a line over it as full is a level of it.
        if (candidate[h].size() <= most || candidate[h].size() < candidate[h + 1].size())
            continue;
        ++tried;
        const std::size_t end = std::min(candidate.size(), h + 1 + tuning::kHeaderBodyRows);
        Candidate body(candidate.begin() + std::ptrdiff_t(h + 1), candidate.begin() + std::ptrdiff_t(end));
        const std::optional<CellGrid> cells = alignedCells(std::move(body), rulings, units);
        if (!cells)
            continue;
        const std::vector<BodyColumn> columns = bodyColumns(*cells, units);
        if (!fullHeader(candidate[h], columns, units))
            continue;
        if (!rightToLeft)
            rightToLeft = readsRightToLeft(candidate);
        // Lines over it that fill the columns as the table's rows do, none running past an edge,
        // are the table's (a header's upper level, or its first rows): none is dropped.
        const auto first = candidate.begin(), header = candidate.begin() + std::ptrdiff_t(h);
        std::size_t crossing = 0;
        bool linesUp = false;
        for (auto row = first; row != header && !linesUp; ++row) {
            const bool past = runsPastAnEdge(*row, columns, *rightToLeft, units);
            crossing += past ? 1 : 0;
            linesUp = !past && fills(*row, columns, units);
        }
        if (crossing > 0 && !linesUp)
            return h;
    }
    return 0;
}

} // namespace tables
