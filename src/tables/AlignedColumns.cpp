#include "tables/AlignedColumns.h"

#include "tables/TableDetection.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace PDFTools::detail {

namespace {

// A table has at least this many columns that at least two of its rows use.
constexpr int kMinimumSharedColumns = 2;
// Columns stand at least this many word spaces apart.
constexpr double kChannelPerWordSpace = 1.5;
// Word edges this close (points) line up.
constexpr double kLinedUp = 1.0;
// A gap running down a table parts columns when it has text on both sides in this many rows, and
// is wider than the table's usual word space by this share.
constexpr int kStripRows = 3;
constexpr double kStripOverWordSpace = 1.15;

void sortByX(std::vector<PDFTextLine> &runs)
{
    std::stable_sort(runs.begin(), runs.end(),
                     [](const PDFTextLine &a, const PDFTextLine &b) { return a.x < b.x; });
}

// The x ranges that the runs of every row but one cover.
std::vector<ColumnBand> coveredByOthers(const Table &table, std::size_t except)
{
    std::vector<ColumnBand> extents;
    for (std::size_t r = 0; r < table.size(); ++r) {
        if (r == except)
            continue;
        for (const Run &run : table[r])
            extents.push_back({run.line.x, maxX(run.line)});
    }
    return mergedExtents(std::move(extents));
}

// A bridging run cut, in each gap it reaches over, at the widest of its word spaces there.
std::vector<Piece> cutInGaps(const Run &run, const std::vector<ColumnBand> &covered)
{
    std::set<std::size_t> cuts; // a cut before words[k]
    for (std::size_t g = 0; g + 1 < covered.size(); ++g) {
        const double gapLo = covered[g].hi;
        const double gapHi = covered[g + 1].lo;
        if (!reachesOver(run.line.x, maxX(run.line), gapLo, gapHi))
            continue;
        std::optional<std::size_t> widest;
        for (std::size_t k = 1; k < run.words.size(); ++k) {
            if (run.words[k].sameValue)
                continue;
            const double end = run.words[k - 1].maxX;
            const double start = run.words[k].minX;
            if (std::max(end, start) < gapLo - kColumnGap || std::min(end, start) > gapHi + kColumnGap)
                continue;
            if (!widest || start - end > run.words[*widest].minX - run.words[*widest - 1].maxX)
                widest = k;
        }
        if (widest)
            cuts.insert(*widest);
    }
    std::vector<Piece> pieces;
    std::size_t start = 0;
    for (const std::size_t cut : cuts) {
        pieces.push_back(
            joinedPiece(run.words.begin() + std::ptrdiff_t(start), run.words.begin() + std::ptrdiff_t(cut)));
        start = cut;
    }
    pieces.push_back(joinedPiece(run.words.begin() + std::ptrdiff_t(start), run.words.end()));
    return pieces;
}

struct Column {
    double lo = 0;
    double hi = 0;
    std::vector<std::pair<std::size_t, Piece>> items; // row and piece

    bool holdsRow(std::size_t row) const
    {
        return std::any_of(items.begin(), items.end(), [row](const auto &item) { return item.first == row; });
    }
    std::set<std::size_t> rows() const
    {
        std::set<std::size_t> used;
        for (const auto &item : items)
            used.insert(item.first);
        return used;
    }
};

double overlap(double lo, double hi, const Column &column)
{
    return std::min(hi, column.hi) - std::max(lo, column.lo);
}

double distance(double lo, double hi, const Column &column)
{
    return std::max({0.0, column.lo - hi, lo - column.hi});
}

// The column for a piece of row: of the columns the row leaves empty (all of them when it leaves
// none), the one it overlaps most, else the nearest, the leftmost of equals.
Column &columnFor(std::vector<Column> &columns, std::size_t row, const Piece &piece)
{
    std::vector<Column *> candidates;
    for (Column &column : columns) {
        if (!column.holdsRow(row))
            candidates.push_back(&column);
    }
    if (candidates.empty()) {
        for (Column &column : columns)
            candidates.push_back(&column);
    }
    Column *best = candidates.front();
    for (Column *column : candidates) {
        const double o = overlap(piece.minX, piece.maxX, *column);
        const double bestOverlap = overlap(piece.minX, piece.maxX, *best);
        if (o > 0 || bestOverlap > 0) {
            if (o > bestOverlap)
                best = column;
        } else if (distance(piece.minX, piece.maxX, *column) < distance(piece.minX, piece.maxX, *best)) {
            best = column;
        }
    }
    return *best;
}

// A column that one row alone uses joins a neighbouring column that row leaves empty, the one
// whose centre is nearer.
void joinSingleRowColumns(std::vector<Column> &columns)
{
    for (std::size_t c = 0; c < columns.size();) {
        const std::set<std::size_t> rows = columns[c].rows();
        if (rows.size() != 1 || columns.size() < 2) {
            ++c;
            continue;
        }
        const std::size_t row = *rows.begin();
        std::optional<std::size_t> target;
        double nearest = 0;
        const double centre = (columns[c].lo + columns[c].hi) / 2;
        for (const std::size_t n : {c - 1, c + 1}) {
            if (n >= columns.size() || columns[n].holdsRow(row))
                continue;
            const double d = std::abs((columns[n].lo + columns[n].hi) / 2 - centre);
            if (!target || d < nearest) {
                target = n;
                nearest = d;
            }
        }
        if (!target) {
            ++c;
            continue;
        }
        Column &into = columns[*target];
        into.lo = std::min(into.lo, columns[c].lo);
        into.hi = std::max(into.hi, columns[c].hi);
        into.items.insert(into.items.end(), columns[c].items.begin(), columns[c].items.end());
        columns.erase(columns.begin() + std::ptrdiff_t(c));
        c = 0; // the joined column may now be used by more rows
    }
}

// The space a table keeps between the words of a cell: the median of the word spaces inside its
// runs; none without any.
std::optional<double> wordSpace(const std::vector<std::pair<std::size_t, const Run *>> &runs)
{
    std::vector<double> spaces;
    for (const auto &[row, run] : runs) {
        for (std::size_t k = 1; k < run->words.size(); ++k) {
            if (!run->words[k].attached)
                spaces.push_back(run->words[k].minX - run->words[k - 1].maxX);
        }
    }
    if (spaces.empty())
        return std::nullopt;
    return medianOf(std::move(spaces));
}

// The widest space any row leaves between its texts in two neighbouring columns; none when no row
// has text in both.
std::optional<double> widestSpaceBetween(const Column &left, const Column &right)
{
    std::optional<double> widest;
    for (const auto &[row, piece] : right.items) {
        double end = -std::numeric_limits<double>::max();
        for (const auto &[leftRow, leftPiece] : left.items) {
            if (leftRow == row)
                end = std::max(end, leftPiece.maxX);
        }
        if (end == -std::numeric_limits<double>::max())
            continue;
        double start = piece.minX;
        for (const auto &[rightRow, rightPiece] : right.items) {
            if (rightRow == row)
                start = std::min(start, rightPiece.minX);
        }
        widest = std::max(widest.value_or(start - end), start - end);
    }
    return widest;
}

// Columns that no row sets a good deal more than the table's word space apart are one: two lines
// of running text whose sentence spaces happen to line up are no table.
void joinCloseColumns(std::vector<Column> &columns, std::optional<double> space,
                      const std::vector<ColumnBand> &strips)
{
    const double least = std::max(kMinimumCut, space ? kChannelPerWordSpace * *space : 0.0);
    for (std::size_t c = 1; c < columns.size();) {
        const std::optional<double> apart = widestSpaceBetween(columns[c - 1], columns[c]);
        const bool parted = std::any_of(strips.begin(), strips.end(), [&](const ColumnBand &strip) {
            return strip.lo >= columns[c - 1].hi - kColumnGap && strip.hi <= columns[c].lo + kColumnGap;
        });
        if (!apart || *apart >= least || parted) {
            ++c;
            continue;
        }
        Column &into = columns[c - 1];
        into.hi = std::max(into.hi, columns[c].hi);
        into.items.insert(into.items.end(), columns[c].items.begin(), columns[c].items.end());
        columns.erase(columns.begin() + std::ptrdiff_t(c));
    }
}

// The column a piece overlaps most; none when it overlaps none.
std::optional<std::size_t> overlapped(const Piece &piece, const std::vector<Column> &columns)
{
    std::optional<std::size_t> best;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const double o = overlap(piece.minX, piece.maxX, columns[c]);
        if (o > 0 && (!best || o > overlap(piece.minX, piece.maxX, columns[*best])))
            best = c;
    }
    return best;
}

// A cut run's pieces joined again where they lie in one column.
std::vector<Piece> withinColumns(std::vector<Piece> pieces, const std::vector<Column> &columns)
{
    std::vector<Piece> joined;
    std::optional<std::size_t> last;
    for (Piece &piece : pieces) {
        const std::optional<std::size_t> column = overlapped(piece, columns);
        if (!joined.empty() && column && column == last) {
            std::vector<Piece> two{joined.back(), piece};
            joined.back() = joinedPiece(two.begin(), two.end());
            continue;
        }
        joined.push_back(std::move(piece));
        last = column;
    }
    return joined;
}

// The table's columns with every piece of every row in one of them; none when the rows share
// fewer than two columns.
std::optional<std::vector<Column>> columnsOf(const Table &table, const std::vector<ColumnBand> &strips,
                                             std::vector<bool> &crossing, std::vector<bool> &alone,
                                             std::vector<bool> &spread)
{
    crossing.assign(table.size(), false);
    alone.assign(table.size(), false);
    spread.assign(table.size(), false);
    std::vector<std::pair<std::size_t, const Run *>> settled;
    struct Loose {
        std::size_t row;
        const Run *run;
        std::vector<ColumnBand> covered; // by the other rows
    };
    std::vector<Loose> loose;
    for (std::size_t r = 0; r < table.size(); ++r) {
        const std::vector<ColumnBand> covered = coveredByOthers(table, r);
        for (const Run &run : table[r]) {
            if (!bridges(run.line.x, maxX(run.line), covered)) {
                settled.push_back({r, &run});
                continue;
            }
            loose.push_back({r, &run, covered});
        }
    }
    std::vector<PDFTextLine> bandRuns;
    for (const auto &[row, run] : settled)
        bandRuns.push_back(run->line);
    sortByX(bandRuns);
    // Runs of one column overlap; cells set edge to edge (a header starting where the column
    // before ends) only touch.
    std::vector<Column> columns;
    for (const PDFTextLine &run : bandRuns) {
        if (columns.empty() || run.x > columns.back().hi - kColumnGap)
            columns.push_back({run.x, maxX(run), {}});
        else
            columns.back().hi = std::max(columns.back().hi, maxX(run));
    }
    if (columns.empty())
        return std::nullopt;
    for (const auto &[row, run] : settled) {
        const double centre = midX(run->line);
        for (Column &column : columns) {
            if (column.lo <= centre && centre <= column.hi) {
                column.items.push_back({row, joinedPiece(run->words.begin(), run->words.end())});
                break;
            }
        }
    }
    joinSingleRowColumns(columns);
    joinCloseColumns(columns, wordSpace(settled), strips);
    // A run over several columns centred on them is a header spread over them; any other crosses
    // the table's columns. Either is cut in the gaps it reaches over.
    std::vector<ColumnBand> extents;
    for (const Column &column : columns)
        extents.push_back({column.lo, column.hi});
    for (const Loose &item : loose) {
        const double lo = item.run->line.x, hi = maxX(item.run->line);
        const auto over = std::count_if(columns.begin(), columns.end(),
                                        [&](const Column &column) { return overlap(lo, hi, column) > 0; });
        const bool centred = centredOn(lo, hi, extents);
        crossing[item.row] = crossing[item.row] || (over >= 2 && !centred);
        spread[item.row] = spread[item.row] || (over >= 2 && centred);
        for (Piece &piece : withinColumns(cutInGaps(*item.run, item.covered), columns))
            columnFor(columns, item.row, piece).items.push_back({item.row, std::move(piece)});
    }
    // Text in a column of its row alone, between two others.
    for (std::size_t c = 1; c + 1 < columns.size(); ++c) {
        const std::set<std::size_t> rows = columns[c].rows();
        if (rows.size() == 1)
            alone[*rows.begin()] = true;
    }
    const auto shared = std::count_if(columns.begin(), columns.end(),
                                      [](const Column &column) { return column.rows().size() >= 2; });
    if (shared < kMinimumSharedColumns)
        return std::nullopt;
    return columns;
}

// Each run of the table cut before every word k for which cutBefore(run, k) holds.
template <class CutBefore> void cutRuns(Table &table, CutBefore cutBefore)
{
    for (Row &row : table) {
        Row cut;
        for (Run &run : row) {
            std::size_t start = 0;
            for (std::size_t k = 1; k <= run.words.size(); ++k) {
                if (k < run.words.size() && !cutBefore(run, k))
                    continue;
                if (start == 0 && k == run.words.size()) {
                    cut.push_back(std::move(run));
                    break;
                }
                std::vector<Piece> words(run.words.begin() + std::ptrdiff_t(start),
                                         run.words.begin() + std::ptrdiff_t(k));
                words.front().sameValue = false;
                words.front().attached = false;
                cut.push_back(runOf(std::move(words)));
                start = k;
            }
        }
        row = std::move(cut);
    }
}

// The strips of x that no word of the table's rows of several runs covers, with words on both
// sides of them in kStripRows rows or more, that part no value (digit groups, a number and its
// unit) and are wider than every word space in the text beside them, and than the table's usual
// word space by kStripOverWordSpace: gaps running down the table between two columns, however
// narrow. Each run is cut in them.
std::vector<ColumnBand> cutAtGapStrips(Table &table)
{
    std::vector<ColumnBand> words;
    for (const Row &row : table) {
        if (row.size() < 2)
            continue;
        for (const Run &run : row)
            for (const Piece &word : run.words)
                words.push_back({word.minX, word.maxX});
    }
    std::sort(words.begin(), words.end(),
              [](const ColumnBand &a, const ColumnBand &b) { return a.lo < b.lo; });
    std::vector<ColumnBand> candidates;
    double reached = -std::numeric_limits<double>::max();
    for (const ColumnBand &word : words) {
        if (reached > -std::numeric_limits<double>::max() && word.lo > reached)
            candidates.push_back({reached, word.lo});
        reached = std::max(reached, word.hi);
    }
    // Which candidates rows use: text on both sides, and no value across.
    std::vector<int> sides(candidates.size(), 0);
    std::vector<bool> inValue(candidates.size(), false);
    for (const Row &row : table) {
        if (row.size() < 2)
            continue;
        for (std::size_t j = 0; j < candidates.size(); ++j) {
            bool left = false, right = false;
            for (const Run &run : row) {
                left = left || run.line.x < candidates[j].lo;
                right = right || maxX(run.line) > candidates[j].hi;
                for (std::size_t k = 1; k < run.words.size(); ++k) {
                    if (run.words[k].sameValue && run.words[k - 1].maxX <= candidates[j].lo &&
                        run.words[k].minX >= candidates[j].hi)
                        inValue[j] = true;
                }
            }
            sides[j] += left && right ? 1 : 0;
        }
    }
    std::vector<ColumnBand> strips;
    for (std::size_t j = 0; j < candidates.size(); ++j) {
        if (sides[j] >= kStripRows && !inValue[j])
            strips.push_back(candidates[j]);
    }
    // The widest word space beside each strip (in the text between it and its neighbours), and
    // the usual one, of spaces no strip lies in.
    std::vector<double> widest(strips.size() + 1, 0);
    std::vector<double> spaces, allSpaces;
    for (const Row &row : table) {
        for (const Run &run : row) {
            for (std::size_t k = 1; k < run.words.size(); ++k) {
                if (run.words[k].attached)
                    continue;
                const double lo = run.words[k - 1].maxX, hi = run.words[k].minX;
                if (!run.words[k].sameValue)
                    allSpaces.push_back(hi - lo);
                const auto holds = [&](const ColumnBand &strip) { return strip.lo >= lo && strip.hi <= hi; };
                if (std::any_of(strips.begin(), strips.end(), holds))
                    continue;
                const auto segment = std::count_if(strips.begin(), strips.end(),
                                                   [&](const ColumnBand &strip) { return strip.hi <= lo; });
                widest[std::size_t(segment)] = std::max(widest[std::size_t(segment)], hi - lo);
                if (!run.words[k].sameValue)
                    spaces.push_back(hi - lo);
            }
        }
    }
    // Where every word space lies in a strip, the strips' own widths are the word spaces.
    if (spaces.empty())
        spaces = std::move(allSpaces);
    if (spaces.empty())
        return {};
    const double usualSpace = medianOf(std::move(spaces));
    std::vector<ColumnBand> kept;
    for (std::size_t j = 0; j < strips.size(); ++j) {
        const double width = strips[j].hi - strips[j].lo;
        if (width > std::max(widest[j], widest[j + 1]) && width > kStripOverWordSpace * usualSpace)
            kept.push_back(strips[j]);
    }
    if (kept.empty())
        return kept;
    cutRuns(table, [&](const Run &run, std::size_t k) {
        const double lo = run.words[k - 1].maxX, hi = run.words[k].minX;
        return std::any_of(kept.begin(), kept.end(),
                           [&](const ColumnBand &strip) { return strip.lo >= lo && strip.hi <= hi; });
    });
    return kept;
}

// The header row: the first of several runs (lines of one run over it may belong to its cells).
const Row &headerOf(const Table &table)
{
    for (const Row &row : table) {
        if (row.size() >= 2)
            return row;
    }
    return table.front();
}

// Runs of every row cut before the words at x: where the header row starts a word (not the
// unit of a value) and so do more than half of the rows.
std::vector<double> alignedStarts(const Table &table)
{
    std::vector<double> starts;
    for (const Run &run : headerOf(table)) {
        for (const Piece &word : run.words) {
            if (word.attached || word.sameValue)
                continue;
            std::size_t rows = 0;
            for (const Row &row : table) {
                const bool starts = std::any_of(row.begin(), row.end(), [&](const Run &other) {
                    return std::any_of(other.words.begin(), other.words.end(), [&](const Piece &p) {
                        return !p.attached && std::abs(p.minX - word.minX) <= kLinedUp;
                    });
                });
                rows += starts ? 1 : 0;
            }
            if (2 * rows > table.size())
                starts.push_back(word.minX);
        }
    }
    return starts;
}

// The same for the ends of words that end a cell of the header row, cut after.
std::vector<double> alignedEnds(const Table &table)
{
    std::vector<double> ends;
    for (const Run &run : headerOf(table)) {
        for (std::size_t k = 0; k < run.words.size(); ++k) {
            if (k + 1 < run.words.size() && (run.words[k + 1].attached || run.words[k + 1].sameValue))
                continue;
            const double x = run.words[k].maxX;
            std::size_t rows = 0;
            for (const Row &row : table) {
                const bool ends = std::any_of(row.begin(), row.end(), [&](const Run &other) {
                    for (std::size_t i = 0; i < other.words.size(); ++i) {
                        if (std::abs(other.words[i].maxX - x) <= kLinedUp &&
                            (i + 1 == other.words.size() || !other.words[i + 1].attached))
                            return true;
                    }
                    return false;
                });
                rows += ends ? 1 : 0;
            }
            if (2 * rows > table.size())
                ends.push_back(x);
        }
    }
    return ends;
}

// Each run cut where the table's aligned edges part its words.
void cutAtAlignedEdges(Table &table)
{
    if (table.size() < 2)
        return;
    const std::vector<double> starts = alignedStarts(table);
    const std::vector<double> ends = alignedEnds(table);
    const auto near = [](const std::vector<double> &edges, double x) {
        return std::any_of(edges.begin(), edges.end(), [x](double e) { return std::abs(e - x) <= kLinedUp; });
    };
    cutRuns(table, [&](const Run &run, std::size_t k) {
        return !run.words[k].attached &&
               (near(starts, run.words[k].minX) || near(ends, run.words[k - 1].maxX));
    });
}

} // namespace

std::optional<CellGrid> alignedCells(Table table)
{
    const std::vector<ColumnBand> strips = cutAtGapStrips(table);
    cutAtAlignedEdges(table);
    std::vector<bool> crossing, alone, spread;
    const std::optional<std::vector<Column>> columns = columnsOf(table, strips, crossing, alone, spread);
    if (!columns)
        return std::nullopt;
    const std::size_t width = columns->size();
    CellGrid grid(table.size());
    for (std::size_t r = 0; r < table.size(); ++r) {
        grid[r].cells.resize(width);
        grid[r].top = -std::numeric_limits<double>::max();
        grid[r].bottom = std::numeric_limits<double>::max();
        grid[r].crosses = crossing[r];
        grid[r].alone = alone[r];
        grid[r].spread = spread[r];
        for (const Run &run : table[r]) {
            grid[r].top = std::max(grid[r].top, run.line.y + run.line.height);
            grid[r].bottom = std::min(grid[r].bottom, run.line.y);
        }
    }
    for (std::size_t c = 0; c < width; ++c) {
        std::vector<std::pair<std::size_t, Piece>> items = (*columns)[c].items;
        std::stable_sort(items.begin(), items.end(),
                         [](const auto &a, const auto &b) { return a.second.minX < b.second.minX; });
        for (const auto &[row, piece] : items)
            appendToCell(grid[row].cells[c], piece);
    }
    return grid;
}

} // namespace PDFTools::detail
