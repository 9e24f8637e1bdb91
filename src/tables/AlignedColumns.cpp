#include "tables/AlignedColumns.h"

#include "tables/TableRuns.h"
#include "tables/Tuning.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <limits>
#include <numeric>
#include <optional>
#include <set>
#include <tuple>

namespace tables {

namespace {

// How many of the table's runs cover each stretch of x, in blocks of alike cover: what each run's
// own row leaves to the others.
class Coverage {
public:
    explicit Coverage(const Candidate &table)
    {
        std::vector<std::pair<double, int>> edges;
        for (const Row &row : table) {
            for (const Run &run : row) {
                if (run.whole.paragraph)
                    continue;
                edges.push_back({run.whole.minX, 1});
                edges.push_back({run.whole.maxX, -1});
            }
        }
        std::sort(edges.begin(), edges.end());
        int count = 0;
        for (std::size_t i = 0; i < edges.size();) {
            const double x = edges[i].first;
            for (; i < edges.size() && edges[i].first == x; ++i)
                count += edges[i].second;
            if (m_blocks.empty() || m_blocks.back().level != count)
                m_blocks.push_back({x, count});
        }
    }

    // The gaps the rows other than a run's own leave inside the run's span [lo, hi] that it
    // reaches over: stretches that fewer than half as many other runs cover as the most covering
    // stretch on each side of it within the span (so a cell spread over a gap in two rows leaves it
    // a gap), wider than gap, past both of which the run reaches by more than gap, left to right.
    std::vector<Span> gapsUnder(double lo, double hi, double gap) const
    {
        // The blocks within the span, the block holding lo first; a block runs to the next one's start.
        auto first = std::upper_bound(m_blocks.begin(), m_blocks.end(), lo,
                                      [](double x, const Block &b) { return x < b.from; });
        if (first != m_blocks.begin())
            --first;
        auto last = first;
        while (last != m_blocks.end() && last->from < hi)
            ++last;
        const std::size_t n = std::size_t(last - first);
        // Within the run's span the run itself is one of those covering.
        const auto others = [&](std::size_t i) { return first[std::ptrdiff_t(i)].level - 1; };
        std::vector<int> after(n + 1, 0);
        for (std::size_t i = n; i-- > 0;)
            after[i] = std::max(after[i + 1], others(i));
        std::vector<Span> gaps;
        int before = 0;
        bool open = false; // in a low stretch, from start on
        double start = lo;
        for (std::size_t i = 0; i < n; ++i) {
            const double from = std::max(first[std::ptrdiff_t(i)].from, lo);
            const bool low = 2 * others(i) < std::min(before, after[i + 1]);
            if (low && !open) {
                open = true;
                start = from;
            }
            if (!low && open) {
                if (start > lo && from - start > gap && reachesOver(lo, hi, start, from, gap))
                    gaps.push_back({start, from});
                open = false;
            }
            before = std::max(before, others(i));
        }
        return gaps;
    }

private:
    struct Block {
        double from;
        int level;
    };
    std::vector<Block> m_blocks;
};

// A bridging run cut, in each gap it reaches over, at the widest of its word spaces there.
std::vector<Piece> cutInGaps(const Run &run, const std::vector<Span> &gaps, double columnGap)
{
    std::set<std::size_t> cuts; // a cut before words[k]
    for (const Span &gap : gaps) {
        std::optional<std::size_t> widest;
        for (std::size_t k = 1; k < run.words.size(); ++k) {
            if (run.words[k].sameValue)
                continue;
            const double end = run.words[k - 1].maxX;
            const double start = run.words[k].minX;
            if (std::max(end, start) < gap.lo - columnGap || std::min(end, start) > gap.hi + columnGap)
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
    // The rows it holds text of, ascending.
    std::vector<std::size_t> rows() const
    {
        std::vector<std::size_t> used;
        used.reserve(items.size());
        for (const auto &item : items)
            used.push_back(item.first);
        std::sort(used.begin(), used.end());
        used.erase(std::unique(used.begin(), used.end()), used.end());
        return used;
    }
};

// A column's items joined into another's, row by row (each kept in row order), the left column's
// first in a row.
void mergeItems(Column &into, Column &&from)
{
    const bool left = into.lo <= from.lo;
    std::vector<std::pair<std::size_t, Piece>> merged;
    merged.reserve(into.items.size() + from.items.size());
    auto &first = left ? into.items : from.items;
    auto &second = left ? from.items : into.items;
    std::merge(std::make_move_iterator(first.begin()), std::make_move_iterator(first.end()),
               std::make_move_iterator(second.begin()), std::make_move_iterator(second.end()),
               std::back_inserter(merged), [](const auto &a, const auto &b) { return a.first < b.first; });
    into.items = std::move(merged);
}

// Column c joined into the column before it.
void joinWithPrevious(std::vector<Column> &columns, std::size_t c)
{
    Column &into = columns[c - 1];
    into.lo = std::min(into.lo, columns[c].lo);
    into.hi = std::max(into.hi, columns[c].hi);
    mergeItems(into, std::move(columns[c]));
    columns.erase(columns.begin() + std::ptrdiff_t(c));
}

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
        const std::vector<std::size_t> rows = columns[c].rows();
        if (rows.size() != 1 || columns.size() < 2) {
            ++c;
            continue;
        }
        const std::size_t row = rows.front();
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
        mergeItems(into, std::move(columns[c]));
        columns.erase(columns.begin() + std::ptrdiff_t(c));
        c = 0; // the joined column may now be used by more rows
    }
}

// The space a table keeps between the words of a cell: the median of the word spaces inside its
// runs; none without any.
std::optional<double> wordSpace(const std::vector<std::pair<std::size_t, Run *>> &runs)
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
    return medianOf(spaces);
}

// The widest space any row leaves between its texts in two neighbouring columns; none when no row
// has text in both.
std::optional<double> widestSpaceBetween(const Column &left, const Column &right, std::size_t rows)
{
    std::vector<double> ends(rows, -std::numeric_limits<double>::max());
    std::vector<double> starts(rows, std::numeric_limits<double>::max());
    for (const auto &[row, piece] : left.items)
        ends[row] = std::max(ends[row], piece.maxX);
    for (const auto &[row, piece] : right.items)
        starts[row] = std::min(starts[row], piece.minX);
    std::optional<double> widest;
    for (std::size_t r = 0; r < rows; ++r) {
        if (ends[r] == -std::numeric_limits<double>::max() || starts[r] == std::numeric_limits<double>::max())
            continue;
        widest = std::max(widest.value_or(starts[r] - ends[r]), starts[r] - ends[r]);
    }
    return widest;
}

// Columns that no row sets a good deal more than the table's word space apart are one: two lines
// of running text whose sentence spaces happen to line up are no table.
void joinCloseColumns(std::vector<Column> &columns, std::optional<double> space, const std::vector<Span> &strips,
                      std::size_t rows, const TextUnits &units)
{
    const double least =
        std::max(tuning::kMinimumCut * units.em, space ? tuning::kChannelPerWordSpace * *space : 0.0);
    for (std::size_t c = 1; c < columns.size();) {
        const std::optional<double> apart = widestSpaceBetween(columns[c - 1], columns[c], rows);
        const bool parted = std::any_of(strips.begin(), strips.end(), [&](const Span &strip) {
            return strip.lo >= columns[c - 1].hi - units.columnGap() && strip.hi <= columns[c].lo + units.columnGap();
        });
        if (!apart || *apart >= least || parted) {
            ++c;
            continue;
        }
        joinWithPrevious(columns, c);
    }
}

// The header row: the first of several runs (lines of one run over it may belong to its cells).
const Row &headerOf(const Candidate &table)
{
    for (const Row &row : table) {
        if (row.size() >= 2)
            return row;
    }
    return table.front();
}

// Neighbouring columns whose texts in every row holding both read as one grouped number (a
// leading group, then a group of three), which the header row does not part (it cannot where a
// group is led by a zero), are one column: a value's digit groups set a printout's or an OCR's
// space apart.
void joinDigitGroupColumns(std::vector<Column> &columns, std::size_t header, std::size_t rows)
{
    // Each row's rightmost piece of a column, and its leftmost.
    const auto edges = [rows](const Column &column, bool rightmost) {
        std::vector<const Piece *> found(rows, nullptr);
        for (const auto &[r, piece] : column.items) {
            const Piece *&at = found[r];
            if (!at || (rightmost ? piece.maxX > at->maxX : piece.minX < at->minX))
                at = &piece;
        }
        return found;
    };
    for (std::size_t c = 1; c < columns.size();) {
        const std::vector<const Piece *> lefts = edges(columns[c - 1], true),
                                         rights = edges(columns[c], false);
        int groups = 0, others = 0;
        bool zeroLed = false; // a group led by a zero ("000") is no number of its own
        for (std::size_t row = 0; row < rows; ++row) {
            const Piece *left = lefts[row], *right = rights[row];
            if (!left || !right || row == header)
                continue;
            const bool grouped = isLeadingGroup(left->numberText) && isDigitGroup(right->numberText, true);
            ++(grouped ? groups : others);
            zeroLed = zeroLed || (grouped && right->numberText.startsWith(u'0'));
        }
        const bool parted = lefts[header] && rights[header] && !zeroLed;
        if (groups == 0 || others > 0 || parted) {
            ++c;
            continue;
        }
        joinWithPrevious(columns, c);
    }
}

// The column under a piece's centre; none when its centre lies between columns.
std::optional<std::size_t> columnUnder(const Piece &piece, const std::vector<Column> &columns)
{
    const double centre = piece.midX();
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (centre >= columns[c].lo && centre <= columns[c].hi)
            return c;
    }
    return std::nullopt;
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

// A cut run's pieces joined again where they lie in one column. The words of a header spread over
// columns go to the columns they overlap; any other run's piece whose centre lies in no column and
// that follows the piece before it at no more than the table's word space is text that runs on from
// its cell over the white beside it ("Delsumma Norr" over the column after it), not a cell of its own.
std::vector<Piece> withinColumns(std::vector<Piece> pieces, const std::vector<Column> &columns, bool spread,
                                 std::optional<double> space)
{
    std::vector<Piece> joined;
    std::optional<std::size_t> last;
    for (Piece &piece : pieces) {
        std::optional<std::size_t> column = spread ? overlapped(piece, columns) : columnUnder(piece, columns);
        const bool runsOn = !column && !joined.empty() && space &&
                            piece.minX - joined.back().maxX <= tuning::kStripOverWordSpace * *space;
        if (!column && !runsOn)
            column = overlapped(piece, columns);
        if (!joined.empty() && (runsOn || !column || column == last)) {
            std::vector<Piece> two{joined.back(), piece};
            joined.back() = joinedPiece(two.begin(), two.end());
            continue;
        }
        joined.push_back(std::move(piece));
        last = column;
    }
    return joined;
}

// Whether a horizontal ruling right under a piece spans it, and little more (\cmidrule under a
// header spread over some of the columns).
bool ruledUnder(const Piece &piece, const std::vector<platform::PdfRuling> &rulings, const TextUnits &units)
{
    const double width = piece.maxX - piece.minX;
    return std::any_of(rulings.begin(), rulings.end(), [&](const platform::PdfRuling &ruling) {
        const QRectF &a = ruling.area;
        const double y = a.center().y();
        const double covered = std::min(a.right(), piece.maxX) - std::max(a.left(), piece.minX);
        return ruling.horizontal() && y <= piece.minY && y >= piece.minY - tuning::kRuleUnder * units.em &&
               covered >= tuning::kRuleSpan * width && a.width() <= width + tuning::kRuleOverhang * units.em;
    });
}

struct RowFlags {
    std::vector<bool> crossing, alone, spread, underlined;
};

// The lines of a paragraph over the table (an introduction set over a table in one page column): a
// line of running text that reaches over the gaps the other rows leave, with no row of several
// runs over it where it stands and no run of its size beside it; and each line under such a line that starts where it starts, no
// wider, within a line pitch (the paragraph's next or last line). Prose is never cut at the
// table's column edges.
void markParagraphs(Candidate &table, const TextUnits &units)
{
    const Coverage coverage(table);
    std::vector<Span> covered; // by the rows of several runs so far, but their paragraphs' lines
    std::optional<Piece> line; // the paragraph's last line so far
    for (Row &row : table) {
        std::optional<Piece> next;
        std::vector<Span> kept;
        for (Run &run : row) {
            Piece &whole = run.whole;
            const bool under = std::any_of(covered.begin(), covered.end(), [&](const Span &span) {
                return span.lo < whole.maxX && span.hi > whole.minX;
            });
            // Beside another page column's text a paragraph's line shares a row by chance, in
            // a size of its own; a table's own row (a header cell that happens to read as prose)
            // sets its cells in one size.
            const bool apart = std::all_of(row.begin(), row.end(), [&](const Run &other) {
                return &other == &run || std::min(other.whole.fontSize, whole.fontSize) <
                                             tuning::kSameSize * std::max(other.whole.fontSize, whole.fontSize);
            });
            const bool opens = whole.runningText && !under && apart &&
                               !coverage.gapsUnder(whole.minX, whole.maxX, units.columnGap()).empty();
            const bool continues = line && whole.upright && std::abs(whole.minX - line->minX) <= units.linedUp() &&
                                   whole.maxX <= line->maxX + units.columnGap() && whole.minY < line->minY &&
                                   line->minY - whole.minY <= tuning::kLinePitch * line->height();
            whole.paragraph = opens || continues;
            if (whole.paragraph)
                next = whole;
            else
                kept.push_back({whole.minX, whole.maxX});
        }
        if (next)
            line = next;
        if (row.size() >= tuning::kMinimumRunsPerRow)
            covered.insert(covered.end(), kept.begin(), kept.end());
    }
}

// How far the pieces of cut runs reach out of one column on each side, the farthest two rows'
// apart, so a row's own pieces can be left out of what its run is measured against.
class ColumnReach {
public:
    void add(std::size_t row, double lo, double hi)
    {
        keep(m_left, row, -lo);
        keep(m_right, row, hi);
    }
    Span widened(Span extent, std::size_t row) const
    {
        if (const std::optional<double> left = farthest(m_left, row))
            extent.lo = std::min(extent.lo, -*left);
        if (const std::optional<double> right = farthest(m_right, row))
            extent.hi = std::max(extent.hi, *right);
        return extent;
    }

private:
    using Best = std::array<std::optional<std::pair<double, std::size_t>>, 2>; // reach, row
    static void keep(Best &best, std::size_t row, double reach)
    {
        if (best[0] && best[0]->second == row) {
            best[0]->first = std::max(best[0]->first, reach);
        } else if (!best[0] || reach > best[0]->first) {
            best[1] = best[0];
            best[0] = {reach, row};
        } else if (!best[1] || reach > best[1]->first) {
            best[1] = {reach, row};
        }
    }
    static std::optional<double> farthest(const Best &best, std::size_t row)
    {
        for (const auto &one : best)
            if (one && one->second != row)
                return one->first;
        return std::nullopt;
    }
    Best m_left, m_right;
};

// The table's columns with every piece of every row in one of them; none when the rows share
// fewer than two columns.
std::optional<std::vector<Column>> columnsOf(Candidate &table, const std::vector<Span> &strips,
                                             const std::vector<platform::PdfRuling> &rulings, const TextUnits &units,
                                             RowFlags &flags)
{
    flags.crossing.assign(table.size(), false);
    flags.alone.assign(table.size(), false);
    flags.spread.assign(table.size(), false);
    flags.underlined.assign(table.size(), false);
    const double gap = units.columnGap();
    const Coverage coverage(table);
    std::vector<std::pair<std::size_t, Run *>> settled;
    struct Loose {
        std::size_t row;
        const Run *run;
        std::vector<Span> gaps; // that the other rows leave under it
    };
    std::vector<Loose> loose;
    for (std::size_t r = 0; r < table.size(); ++r) {
        for (Run &run : table[r]) {
            if (run.whole.paragraph)
                continue;
            std::vector<Span> gaps = coverage.gapsUnder(run.whole.minX, run.whole.maxX, gap);
            if (gaps.empty()) {
                settled.push_back({r, &run});
                continue;
            }
            loose.push_back({r, &run, std::move(gaps)});
        }
    }
    // Sorted by keys kept beside the runs: a tall table has many runs to compare.
    struct BandRun {
        std::tuple<double, double, double> key;
        const Piece *run;
    };
    std::vector<BandRun> bandRuns;
    bandRuns.reserve(settled.size());
    for (const auto &[row, run] : settled)
        bandRuns.push_back({{run->whole.minX, run->whole.maxX, -run->whole.midY()}, &run->whole});
    std::sort(bandRuns.begin(), bandRuns.end(), [](const BandRun &a, const BandRun &b) {
        return a.key != b.key ? a.key < b.key : tieBefore(*a.run, *b.run);
    });
    // Runs of one column overlap; cells set edge to edge (a header starting where the column
    // before ends) only touch.
    std::vector<Column> columns;
    for (const auto &[key, run] : bandRuns) {
        if (columns.empty() || run->minX > columns.back().hi - gap)
            columns.push_back({run->minX, run->maxX, {}});
        else
            columns.back().hi = std::max(columns.back().hi, run->maxX);
    }
    if (columns.empty())
        return std::nullopt;
    for (Column &column : columns)
        column.items.reserve(table.size());
    for (const auto &[row, run] : settled) {
        const double centre = run->whole.midX();
        // The leftmost column holding the centre (neighbours may overlap by a column gap).
        auto at = std::upper_bound(columns.begin(), columns.end(), centre,
                                   [](double x, const Column &column) { return x < column.lo; });
        if (at == columns.begin())
            continue;
        --at;
        while (at != columns.begin() && std::prev(at)->hi >= centre)
            --at;
        if (centre <= at->hi)
            at->items.emplace_back(row, std::move(run->whole)); // its extent stays for the grid's rows
    }
    joinSingleRowColumns(columns);
    const std::optional<double> space = wordSpace(settled);
    joinCloseColumns(columns, space, strips, table.size(), units);
    joinDigitGroupColumns(columns, std::size_t(&headerOf(table) - table.data()), table.size());
    // A run over several columns centred on them is a header spread over them; any other crosses
    // the table's columns. Either is cut in the gaps it reaches over. A column's extent is its
    // cells' as the other rows set them, the pieces of cut runs within it too (a year over
    // right-aligned counts widens its column as the merged cell over it does).
    std::vector<std::vector<Piece>> cut;
    cut.reserve(loose.size());
    for (const Loose &item : loose)
        cut.push_back(cutInGaps(*item.run, item.gaps, gap));
    std::vector<ColumnReach> reach(columns.size());
    for (std::size_t l = 0; l < loose.size(); ++l) {
        for (const Piece &piece : cut[l]) {
            const auto within = [&](const Column &column) { return overlap(piece.minX, piece.maxX, column) > 0; };
            const auto in = std::find_if(columns.begin(), columns.end(), within);
            if (in != columns.end() && std::find_if(std::next(in), columns.end(), within) == columns.end())
                reach[std::size_t(in - columns.begin())].add(loose[l].row, piece.minX, piece.maxX);
        }
    }
    for (std::size_t l = 0; l < loose.size(); ++l) {
        const Loose &item = loose[l];
        std::vector<Span> extents;
        for (std::size_t c = 0; c < columns.size(); ++c)
            extents.push_back(reach[c].widened({columns[c].lo, columns[c].hi}, item.row));
        const double lo = item.run->whole.minX, hi = item.run->whole.maxX;
        const auto over = std::count_if(columns.begin(), columns.end(),
                                        [&](const Column &column) { return overlap(lo, hi, column) > 0; });
        const bool centred = centredOn(lo, hi, extents);
        flags.crossing[item.row] = flags.crossing[item.row] || (over >= 2 && !centred);
        flags.spread[item.row] = flags.spread[item.row] || (over >= 2 && centred);
        // A header spread over its columns with a rule under them alone (\cmidrule), or one no word
        // space of which lies in the gaps it spans, is one cell, in the first column of its span.
        const bool underlined = over >= 2 && centred && ruledUnder(item.run->whole, rulings, units);
        flags.underlined[item.row] = flags.underlined[item.row] || underlined;
        std::vector<Piece> pieces = std::move(cut[l]);
        if (underlined || (over >= 2 && centred && pieces.size() == 1)) {
            const auto first = std::find_if(columns.begin(), columns.end(),
                                            [&](const Column &column) { return overlap(lo, hi, column) > 0; });
            first->items.push_back({item.row, item.run->whole});
            continue;
        }
        // Uncut and starting where the first column it reaches over starts, left-aligned with it
        // (a section's name, a totals label spread over the first columns): it stands in that one.
        const auto start = std::find_if(columns.begin(), columns.end(),
                                        [&](const Column &column) { return overlap(lo, hi, column) > 0; });
        if (over >= 2 && !centred && pieces.size() == 1 && std::abs(start->lo - lo) <= units.linedUp() &&
            !start->holdsRow(item.row)) {
            pieces.front().runningText = item.run->whole.runningText;
            start->items.push_back({item.row, std::move(pieces.front())});
            continue;
        }
        for (Piece &piece : withinColumns(std::move(pieces), columns, over >= 2 && centred, space)) {
            piece.runningText = item.run->whole.runningText;
            columnFor(columns, item.row, piece).items.push_back({item.row, std::move(piece)});
        }
    }
    // Text in a column of its row alone, between two others.
    for (std::size_t c = 1; c + 1 < columns.size(); ++c) {
        const std::vector<std::size_t> rows = columns[c].rows();
        if (rows.size() == 1)
            flags.alone[rows.front()] = true;
    }
    const auto shared = std::count_if(columns.begin(), columns.end(),
                                      [](const Column &column) { return column.rows().size() >= 2; });
    if (shared < tuning::kMinimumSharedColumns)
        return std::nullopt;
    return columns;
}

// Whether word continues a number as its next digit group: the groups of one number are cut only
// at an edge the table's rows share (a unit after a number may stand in a column of its own, a
// currency's beside the amounts).
bool continuesDigits(const Piece &word)
{
    return word.sameValue && !word.numberText.isEmpty() && word.numberText.front().isDigit();
}

// Where a run may be cut before a word: nowhere, outside a number's digit groups, or anywhere (at
// an edge the table's rows share, also between digit groups).
enum class CutAt { no, outsideValues, anywhere };

// Each run of the table cut before every word k as cutBefore(run, k) says; a header spread over
// columns with a rule under it stays whole.
template <class CutBefore>
void cutRuns(Candidate &table, const std::vector<platform::PdfRuling> &rulings, const TextUnits &units,
             CutBefore cutBefore)
{
    for (Row &row : table) {
        Row cut;
        cut.reserve(row.size());
        for (Run &run : row) {
            if (run.whole.paragraph || ruledUnder(run.whole, rulings, units)) {
                cut.push_back(std::move(run));
                continue;
            }
            std::size_t start = 0;
            for (std::size_t k = 1; k <= run.words.size(); ++k) {
                if (k < run.words.size()) {
                    const CutAt at = cutBefore(run, k);
                    if (at == CutAt::no || (at == CutAt::outsideValues && continuesDigits(run.words[k])))
                        continue;
                }
                if (start == 0 && k == run.words.size()) {
                    cut.push_back(std::move(run));
                    break;
                }
                std::vector<Piece> words(run.words.begin() + std::ptrdiff_t(start),
                                         run.words.begin() + std::ptrdiff_t(k));
                words.front().sameValue = false;
                words.front().attached = false;
                cut.push_back(runOf(std::move(words)));
                cut.back().scanSpace = run.scanSpace;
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
std::vector<Span> cutAtGapStrips(Candidate &table, const std::vector<platform::PdfRuling> &rulings,
                                 const TextUnits &units)
{
    std::vector<Span> words;
    for (const Row &row : table) {
        if (row.size() < 2)
            continue;
        for (const Run &run : row)
            for (const Piece &word : run.words)
                if (!run.whole.paragraph)
                    words.push_back({word.minX, word.maxX});
    }
    std::sort(words.begin(), words.end(),
              [](const Span &a, const Span &b) { return a.lo != b.lo ? a.lo < b.lo : a.hi < b.hi; });
    std::vector<Span> candidates;
    double reached = -std::numeric_limits<double>::max();
    for (const Span &word : words) {
        if (reached > -std::numeric_limits<double>::max() && word.lo > reached)
            candidates.push_back({reached, word.lo});
        reached = std::max(reached, word.hi);
    }
    if (candidates.empty())
        return {};
    // Which candidates rows use: text on both sides, and no value across.
    std::vector<int> sides(candidates.size(), 0);
    std::vector<bool> inValue(candidates.size(), false);
    for (const Row &row : table) {
        if (row.size() < 2)
            continue;
        // Text on both sides: between the row's first start and its last end.
        const double first = row.front().whole.minX;
        double last = row.front().whole.maxX;
        for (const Run &run : row)
            last = std::max(last, run.whole.maxX);
        const auto from = std::lower_bound(candidates.begin(), candidates.end(), first,
                                           [](const Span &s, double x) { return s.lo <= x; });
        for (auto it = from; it != candidates.end() && it->hi < last; ++it)
            ++sides[std::size_t(it - candidates.begin())];
        for (const Run &run : row) {
            for (std::size_t k = 1; k < run.words.size(); ++k) {
                if (!run.words[k].sameValue)
                    continue;
                const double lo = run.words[k - 1].maxX, hi = run.words[k].minX;
                auto it = std::lower_bound(candidates.begin(), candidates.end(), lo,
                                           [](const Span &s, double x) { return s.lo < x; });
                for (; it != candidates.end() && it->hi <= hi; ++it)
                    inValue[std::size_t(it - candidates.begin())] = true;
            }
        }
    }
    // A candidate that lies between digit groups in every row with words right beside it on both
    // sides (a leading group, then a group of three) parts no value's groups, however wide the
    // space between them (a printout's or an OCR's spacing): it is inside the values.
    std::vector<int> groupsAcross(candidates.size(), 0), othersAcross(candidates.size(), 0);
    // A group led by a zero ("000") is no number of its own: no header parts it from its value.
    std::vector<bool> zeroLed(candidates.size(), false);
    std::vector<const Piece *> line;
    for (const Row &row : table) {
        if (row.size() < 2)
            continue;
        line.clear();
        for (const Run &run : row) {
            if (!run.whole.paragraph)
                for (const Piece &word : run.words)
                    line.push_back(&word);
        }
        for (std::size_t k = 1; k < line.size(); ++k) {
            const double lo = line[k - 1]->maxX, hi = line[k]->minX;
            auto it = std::lower_bound(candidates.begin(), candidates.end(), lo,
                                       [](const Span &c, double x) { return c.lo < x; });
            if (it == candidates.end() || it->hi > hi)
                continue; // no candidate in this space: nothing to read its words for
            const bool groups =
                isLeadingGroup(line[k - 1]->numberText) &&
                isDigitGroup(line[k]->numberText, k + 1 == line.size() || !line[k + 1]->sameValue);
            for (; it != candidates.end() && it->hi <= hi; ++it) {
                const std::size_t j = std::size_t(it - candidates.begin());
                ++(groups ? groupsAcross : othersAcross)[j];
                zeroLed[j] = zeroLed[j] || (groups && line[k]->numberText.startsWith(u'0'));
            }
        }
    }
    for (std::size_t j = 0; j < candidates.size(); ++j)
        inValue[j] = inValue[j] || (groupsAcross[j] > 0 && othersAcross[j] == 0);
    // A candidate that is the space between two words of one run, with no other row's text ending
    // or starting at its edges, is that cell's word space over the white the other rows leave
    // ("Areal (kvkm)" over narrow numbers set right): no gap running down the table.
    std::vector<int> edgesMet(candidates.size(), 0);
    std::vector<bool> wordSpaceOfOne(candidates.size(), false);
    const double linedUp = units.linedUp();
    std::vector<bool> met;
    for (const Row &row : table) {
        if (row.size() < 2)
            continue;
        met.assign(candidates.size(), false);
        for (const Run &run : row) {
            for (std::size_t k = 0; k < run.words.size(); ++k) {
                const Piece &word = run.words[k];
                auto it = std::lower_bound(candidates.begin(), candidates.end(), word.maxX - linedUp,
                                           [](const Span &s, double x) { return s.lo < x; });
                for (; it != candidates.end() && it->lo <= word.maxX + linedUp; ++it)
                    met[std::size_t(it - candidates.begin())] = true;
                it = std::lower_bound(candidates.begin(), candidates.end(), word.minX - linedUp,
                                      [](const Span &s, double x) { return s.hi < x; });
                for (; it != candidates.end() && it->hi <= word.minX + linedUp; ++it)
                    met[std::size_t(it - candidates.begin())] = true;
                if (k == 0)
                    continue;
                it = std::lower_bound(candidates.begin(), candidates.end(), run.words[k - 1].maxX,
                                      [](const Span &s, double x) { return s.lo < x; });
                if (it != candidates.end() && it->lo == run.words[k - 1].maxX && it->hi == word.minX)
                    wordSpaceOfOne[std::size_t(it - candidates.begin())] = true;
            }
        }
        for (std::size_t j = 0; j < candidates.size(); ++j)
            edgesMet[j] += met[j] ? 1 : 0;
    }
    // A strip the header parts too (a word of it ends at the strip and another starts at it, the
    // two no parts of one value) at which most rows end a word and most start one is an
    // edge the table's rows share: two columns however narrow, also between a value's parts (a unit
    // column beside the counts).
    const Row &header = headerOf(table);
    const auto headerParts = [&](const Span &strip) {
        const Piece *end = nullptr, *start = nullptr;
        for (const Run &run : header) {
            for (const Piece &word : run.words) {
                if (std::abs(word.maxX - strip.lo) <= linedUp)
                    end = &word;
                if (std::abs(word.minX - strip.hi) <= linedUp)
                    start = &word;
            }
        }
        if (!end || !start || start->sameValue ||
            (isLeadingGroup(end->numberText) && isDigitGroup(start->numberText, true)))
            return false;
        std::size_t rows = 0, ending = 0, starting = 0;
        for (const Row &row : table) {
            if (row.size() < 2)
                continue;
            ++rows;
            bool end = false, start = false;
            for (const Run &run : row) {
                for (const Piece &word : run.words) {
                    end = end || std::abs(word.maxX - strip.lo) <= linedUp;
                    start = start || std::abs(word.minX - strip.hi) <= linedUp;
                }
            }
            ending += end ? 1 : 0;
            starting += start ? 1 : 0;
        }
        return 2 * ending > rows && 2 * starting > rows;
    };
    std::vector<Span> strips;
    std::vector<bool> shared;
    for (std::size_t j = 0; j < candidates.size(); ++j) {
        const bool parted = !zeroLed[j] && headerParts(candidates[j]);
        if (sides[j] >= tuning::kStripRows && (!inValue[j] || parted) &&
            !(wordSpaceOfOne[j] && edgesMet[j] == 1)) {
            strips.push_back(candidates[j]);
            shared.push_back(parted);
        }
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
                // The strips ending at or before lo, and whether the next one lies in the space.
                const auto segment = std::size_t(
                    std::upper_bound(strips.begin(), strips.end(), lo,
                                     [](double x, const Span &strip) { return x < strip.hi; }) -
                    strips.begin());
                if (segment < strips.size() && strips[segment].lo >= lo && strips[segment].hi <= hi)
                    continue;
                widest[segment] = std::max(widest[segment], hi - lo);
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
    const double usualSpace = medianOf(spaces);
    // In a scan's text a strip no wider than its word spaces allow (TableRuns) is a word space.
    double scanSpace = 0;
    for (const Row &row : table)
        for (const Run &run : row)
            scanSpace = std::max(scanSpace, run.scanSpace);
    std::vector<Span> kept;
    std::vector<bool> sharedKept;
    for (std::size_t j = 0; j < strips.size(); ++j) {
        const double width = strips[j].hi - strips[j].lo;
        if (scanSpace > 0 && width <= tuning::kChannelPerWordSpace * scanSpace)
            continue;
        if (shared[j] || (width > std::max(widest[j], widest[j + 1]) &&
                          width > tuning::kStripOverWordSpace * usualSpace)) {
            kept.push_back(strips[j]);
            sharedKept.push_back(shared[j]);
        }
    }
    if (kept.empty())
        return kept;
    cutRuns(table, rulings, units, [&](const Run &run, std::size_t k) {
        const double lo = run.words[k - 1].maxX, hi = run.words[k].minX;
        const auto it = std::lower_bound(kept.begin(), kept.end(), lo,
                                         [](const Span &strip, double x) { return strip.lo < x; });
        if (it == kept.end() || it->hi > hi)
            return CutAt::no;
        return sharedKept[std::size_t(it - kept.begin())] ? CutAt::anywhere : CutAt::outsideValues;
    });
    return kept;
}

// Where a row's words start (not the parts attached to the one before), or end (not before a part
// attached to them), into edges, ascending.
void edgesOf(const Row &row, bool starts, std::vector<double> &edges)
{
    edges.clear();
    for (const Run &run : row) {
        for (std::size_t i = 0; i < run.words.size(); ++i) {
            if (starts && !run.words[i].attached)
                edges.push_back(run.words[i].minX);
            if (!starts && (i + 1 == run.words.size() || !run.words[i + 1].attached))
                edges.push_back(run.words[i].maxX);
        }
    }
    std::sort(edges.begin(), edges.end());
}

// The xs of candidates, ascending, of which more than half the rows have a start (or an end) of a
// word within linedUp.
std::vector<double> alignedEdges(const Candidate &table, const std::vector<double> &candidates, double linedUp,
                                 bool starts)
{
    std::vector<std::size_t> rows(candidates.size(), 0);
    std::vector<double> edges;
    for (const Row &row : table) {
        edgesOf(row, starts, edges);
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            const auto near = std::lower_bound(edges.begin(), edges.end(), candidates[i] - linedUp);
            rows[i] += near != edges.end() && *near <= candidates[i] + linedUp ? 1 : 0;
        }
    }
    std::vector<double> aligned;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (2 * rows[i] > table.size())
            aligned.push_back(candidates[i]);
    }
    std::sort(aligned.begin(), aligned.end());
    return aligned;
}

// Each run cut where the table's aligned edges part its words: where the header row starts a word
// (not the unit of a value) or ends a cell, and so do more than half of the rows.
void cutAtAlignedEdges(Candidate &table, const std::vector<platform::PdfRuling> &rulings, const TextUnits &units)
{
    if (table.size() < 2)
        return;
    std::vector<double> headerStarts, headerEnds;
    for (const Run &run : headerOf(table)) {
        for (std::size_t k = 0; k < run.words.size(); ++k) {
            if (!run.words[k].attached && !run.words[k].sameValue)
                headerStarts.push_back(run.words[k].minX);
            if (k + 1 == run.words.size() || !(run.words[k + 1].attached || run.words[k + 1].sameValue))
                headerEnds.push_back(run.words[k].maxX);
        }
    }
    const double linedUp = units.linedUp();
    const std::vector<double> starts = alignedEdges(table, headerStarts, linedUp, true);
    const std::vector<double> ends = alignedEdges(table, headerEnds, linedUp, false);
    const auto near = [linedUp](const std::vector<double> &edges, double x) {
        const auto it = std::lower_bound(edges.begin(), edges.end(), x - linedUp);
        return it != edges.end() && *it <= x + linedUp;
    };
    // A scan's word space parts no column there, as it parts no run (TableRuns).
    cutRuns(table, rulings, units, [&](const Run &run, std::size_t k) {
        const bool wordSpace = run.scanSpace > 0 && run.words[k].minX - run.words[k - 1].maxX <=
                                                        tuning::kChannelPerWordSpace * run.scanSpace;
        const bool cut = !run.words[k].attached && !wordSpace &&
                         (near(starts, run.words[k].minX) || near(ends, run.words[k - 1].maxX));
        return cut ? CutAt::outsideValues : CutAt::no;
    });
}

} // namespace

std::optional<CellGrid> alignedCells(Candidate table, const std::vector<platform::PdfRuling> &rulings,
                                     const TextUnits &units)
{
    markParagraphs(table, units);
    const std::vector<Span> strips = cutAtGapStrips(table, rulings, units);
    cutAtAlignedEdges(table, rulings, units);
    RowFlags flags;
    std::optional<std::vector<Column>> columns = columnsOf(table, strips, rulings, units, flags);
    if (!columns)
        return std::nullopt;
    const std::size_t width = columns->size();
    CellGrid grid(table.size());
    for (std::size_t r = 0; r < table.size(); ++r) {
        grid[r].cells.resize(width);
        grid[r].top = -std::numeric_limits<double>::max();
        grid[r].bottom = std::numeric_limits<double>::max();
        grid[r].crosses = flags.crossing[r];
        grid[r].alone = flags.alone[r];
        grid[r].spread = flags.spread[r];
        grid[r].underlined = flags.underlined[r];
        // A paragraph's line shares its row's extent only when it is all the row holds.
        const bool allProse =
            std::all_of(table[r].begin(), table[r].end(), [](const Run &run) { return run.whole.paragraph; });
        for (const Run &run : table[r]) {
            if (!allProse && run.whole.paragraph)
                continue;
            grid[r].top = std::max(grid[r].top, run.whole.maxY);
            grid[r].bottom = std::min(grid[r].bottom, run.whole.minY);
        }
    }
    for (std::size_t c = 0; c < width; ++c) {
        std::vector<std::pair<std::size_t, Piece>> &items = (*columns)[c].items;
        std::vector<std::size_t> order(items.size());
        std::iota(order.begin(), order.end(), std::size_t(0));
        const auto before = [&](std::size_t i, std::size_t j) {
            const auto &a = items[i], &b = items[j];
            const auto ka = std::tuple(a.first, a.second.minX, a.second.maxX);
            const auto kb = std::tuple(b.first, b.second.minX, b.second.maxX);
            return ka != kb ? ka < kb : tieBefore(a.second, b.second);
        };
        // Mostly in order already: the settled ones went in row by row.
        if (!std::is_sorted(order.begin(), order.end(), before))
            std::sort(order.begin(), order.end(), before);
        for (const std::size_t i : order)
            appendToCell(grid[items[i].first].cells[c], std::move(items[i].second));
    }
    return grid;
}

} // namespace tables
