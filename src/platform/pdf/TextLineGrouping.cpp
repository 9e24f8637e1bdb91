#include "platform/pdf/TextLineGrouping.h"

#include <QChar>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <tuple>
#include <utility>

namespace platform {

namespace {

using Glyph = TextLineGrouping::Glyph;

// A baseline strays from its row's median by at most this share of the smaller size, when the
// sizes are alike: an unevenly set line stays one row, the next line never joins it.
constexpr double kSameRow = 0.5;
// Below this share of another size a glyph is smaller.
constexpr double kSmaller = 0.95;
// A line's height in shares of its size, below and above its baseline: where the baselines of its
// superscripts, subscripts, footnote marks and the operators of its formulas lie.
constexpr double kBelowBaseline = 0.35;
constexpr double kAboveBaseline = 0.8;
// A piece no smaller than its line is taken in only when narrower than this share of it: an
// operator within a formula is, the next line of a tightly set heading is not.
constexpr double kNarrow = 0.5;

double sizeGiven(const Glyph &g)
{
    return g.blank ? 0 : g.size;
}

double rowTolerance(double size, double rowSize)
{
    if (std::min(size, rowSize) >= kSmaller * std::max(size, rowSize))
        return kSameRow * std::min(size, rowSize);
    // A smaller or larger glyph off the row's baseline is no part of the row (but may belong to
    // its line).
    return TextLineGrouping::kBaselineShift * std::max(size, rowSize);
}

bool withinHeight(double baseline, double lineBaseline, double lineSize)
{
    const double offset = baseline - lineBaseline;
    return offset >= -kBelowBaseline * lineSize && offset <= kAboveBaseline * lineSize;
}

// What lies on baseline with its largest glyph of size largest (typical size typical) belongs
// under a line on lineBaseline of typical size lineSize: it lies within that line's height, and is
// smaller, or the line does not lie within its own height.
bool belongsUnder(double baseline, double largest, double typical, double lineBaseline, double lineSize)
{
    return withinHeight(baseline, lineBaseline, lineSize) &&
           (largest < kSmaller * lineSize || !withinHeight(lineBaseline, baseline, typical));
}

double medianOf(std::vector<double> &values)
{
    const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// The largest and the median size of glyphs, blanks aside (of the blanks when there is nothing
// else).
std::pair<double, double> sizesOf(const std::vector<Glyph> &glyphs, const std::vector<size_t> &indices)
{
    std::vector<double> sizes;
    double blanks = 0;
    for (size_t i : indices) {
        if (glyphs[i].blank)
            blanks = std::max(blanks, glyphs[i].size);
        else
            sizes.push_back(glyphs[i].size);
    }
    if (sizes.empty())
        return {blanks, blanks};
    const double largest = *std::max_element(sizes.begin(), sizes.end());
    return {largest, medianOf(sizes)};
}

struct Row {
    std::vector<size_t> glyphs; // as taken: from the top down
    double size = 0;            // the largest, blanks aside
    double baseline = 0;        // the median
    double typical = 0;         // the median size, blanks aside
    // The x extents of other rows' glyphs that belong under it: they fill its gaps.
    std::vector<std::pair<double, double>> companions;

    double takenMedian(const std::vector<Glyph> &all) const
    {
        // Taken from the top down: the upper of the two middle values when the count is even.
        return all[glyphs[glyphs.size() - 1 - glyphs.size() / 2]].baseline;
    }
};

struct Piece {
    std::vector<size_t> glyphs; // left to right
    double baseline = 0;        // the median
    double size = 0;            // the largest, blanks aside
    double typical = 0;         // the median size, blanks aside
    double minX = 0, maxX = 0;
    double gap = 0; // what cuts its row
    int host = -1;  // the piece whose line it belongs to
};

// Baselines from the top of the page down; stable, so glyphs of one baseline keep the page's order.
std::vector<size_t> sortCharacters(const std::vector<Glyph> &glyphs)
{
    std::vector<size_t> order(glyphs.size());
    std::iota(order.begin(), order.end(), size_t(0));
    const auto before = [&glyphs](size_t a, size_t b) { return glyphs[a].baseline > glyphs[b].baseline; };
    // Most pages come from the top down already.
    if (!std::is_sorted(order.begin(), order.end(), before))
        std::stable_sort(order.begin(), order.end(), before);
    return order;
}

// Each glyph joins the open row whose median baseline is nearest within its tolerance, else opens
// a row. A row stays open while a later (lower) glyph may join it, so a subscript taken between
// two glyphs of a row leaves it whole.
std::vector<Row> buildRows(const std::vector<Glyph> &glyphs, const std::vector<size_t> &order)
{
    double largest = 0;
    for (const Glyph &g : glyphs)
        largest = std::max(largest, g.size);
    std::vector<Row> rows;
    std::vector<size_t> open;
    for (size_t i : order) {
        const Glyph &g = glyphs[i];
        std::erase_if(open, [&](size_t r) {
            return rows[r].takenMedian(glyphs) - g.baseline >
                   std::max(kSameRow * rows[r].size, TextLineGrouping::kBaselineShift * largest);
        });
        size_t row = rows.size();
        double nearest = 0;
        for (size_t r : open) {
            const double offset = std::abs(g.baseline - rows[r].takenMedian(glyphs));
            const double rowSize = rows[r].size > 0 ? rows[r].size : g.size;
            if (offset <= rowTolerance(g.size, rowSize) && (row == rows.size() || offset < nearest)) {
                row = r;
                nearest = offset;
            }
        }
        if (row == rows.size()) {
            rows.emplace_back();
            open.push_back(row);
        }
        rows[row].glyphs.push_back(i);
        rows[row].size = std::max(rows[row].size, sizeGiven(g));
    }
    for (Row &row : rows) {
        row.baseline = row.takenMedian(glyphs);
        row.typical = sizesOf(glyphs, row.glyphs).second;
    }
    return rows;
}

// Notes in each row the glyphs of other rows that belong under it.
void findCompanions(const std::vector<Glyph> &glyphs, const std::vector<size_t> &order,
                    std::vector<Row> &rows)
{
    std::vector<size_t> rowOf(glyphs.size());
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t i : rows[r].glyphs)
            rowOf[i] = r;
    for (size_t r = 0; r < rows.size(); ++r) {
        Row &row = rows[r];
        const double top = row.baseline + kAboveBaseline * row.typical;
        const double bottom = row.baseline - kBelowBaseline * row.typical;
        auto it = std::partition_point(order.begin(), order.end(),
                                       [&](size_t i) { return glyphs[i].baseline > top; });
        for (; it != order.end() && glyphs[*it].baseline >= bottom; ++it) {
            const Glyph &g = glyphs[*it];
            if (rowOf[*it] != r && !g.blank &&
                belongsUnder(g.baseline, g.size, g.size, row.baseline, row.typical))
                row.companions.emplace_back(g.minX, g.maxX);
        }
        std::sort(row.companions.begin(), row.companions.end());
    }
}

// Sorts the row by x and cuts it where the gap to what came before is wide: more than 2.5 average
// glyph widths, and more than least points. Glyphs that belong under the row fill its gaps.
void splitAtGaps(const std::vector<Glyph> &glyphs, Row &row, double least, std::vector<Piece> &pieces)
{
    std::vector<size_t> &sorted = row.glyphs;
    const auto leftOf = [&glyphs](size_t a, size_t b) { return glyphs[a].minX < glyphs[b].minX; };
    if (!std::is_sorted(sorted.begin(), sorted.end(), leftOf))
        std::stable_sort(sorted.begin(), sorted.end(), leftOf);
    double widths = 0;
    for (size_t i : sorted)
        widths += glyphs[i].maxX - glyphs[i].minX;
    const double gap = std::max(least, 2.5 * (widths / double(sorted.size())));

    const auto addPiece = [&](size_t begin, size_t end) {
        Piece piece;
        piece.glyphs.assign(sorted.begin() + std::ptrdiff_t(begin), sorted.begin() + std::ptrdiff_t(end));
        std::vector<double> baselines;
        piece.minX = glyphs[piece.glyphs.front()].minX;
        piece.maxX = glyphs[piece.glyphs.front()].maxX;
        for (size_t i : piece.glyphs) {
            baselines.push_back(glyphs[i].baseline);
            piece.maxX = std::max(piece.maxX, glyphs[i].maxX);
        }
        piece.baseline = medianOf(baselines);
        std::tie(piece.size, piece.typical) = sizesOf(glyphs, piece.glyphs);
        piece.gap = gap;
        pieces.push_back(std::move(piece));
    };
    size_t pieceStart = 0;
    double reach = glyphs[sorted.front()].maxX;
    auto companion = row.companions.cbegin();
    for (size_t k = 1; k < sorted.size(); ++k) {
        const Glyph &g = glyphs[sorted[k]];
        for (; companion != row.companions.cend() && companion->first < g.minX; ++companion) {
            if (companion->first - reach <= gap)
                reach = std::max(reach, companion->second);
        }
        if (g.minX - reach > gap) {
            addPiece(pieceStart, k);
            pieceStart = k;
            reach = g.maxX;
        } else {
            reach = std::max(reach, g.maxX);
        }
    }
    addPiece(pieceStart, sorted.size());
}

bool reaches(const std::vector<Piece> &pieces, int from, int target)
{
    for (int at = from; at >= 0; at = pieces[size_t(at)].host) {
        if (at == target)
            return true;
    }
    return false;
}

// Gives each piece that belongs under another piece's line, and lies within its reach, the
// nearest such piece as host.
void findHosts(std::vector<Piece> &pieces)
{
    double largest = 0;
    for (const Piece &piece : pieces)
        largest = std::max(largest, piece.typical);
    std::vector<std::pair<double, size_t>> byBaseline;
    byBaseline.reserve(pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i)
        byBaseline.emplace_back(pieces[i].baseline, i);
    std::sort(byBaseline.begin(), byBaseline.end());

    for (size_t g = 0; g < pieces.size(); ++g) {
        Piece &guest = pieces[g];
        const auto from = std::lower_bound(byBaseline.begin(), byBaseline.end(),
                                           std::pair(guest.baseline - kAboveBaseline * largest, size_t(0)));
        double nearest = 0;
        for (auto it = from; it != byBaseline.end() && it->first <= guest.baseline + kBelowBaseline * largest;
             ++it) {
            if (it->second == g)
                continue;
            const Piece &line = pieces[it->second];
            if (!belongsUnder(guest.baseline, guest.size, guest.typical, line.baseline, line.typical))
                continue;
            if (guest.minX < line.minX - line.gap || guest.maxX > line.maxX + line.gap)
                continue;
            if (guest.size >= kSmaller * line.typical &&
                guest.maxX - guest.minX >= kNarrow * (line.maxX - line.minX))
                continue;
            // The nearest baseline wins, so a subscript stays with its own line when the next
            // line comes close.
            const double offset = std::abs(guest.baseline - line.baseline);
            if ((guest.host < 0 || offset < nearest) && !reaches(pieces, int(it->second), int(g))) {
                guest.host = int(it->second);
                nearest = offset;
            }
        }
    }
}

} // namespace

std::vector<std::vector<size_t>> TextLineGrouping::lines(const std::vector<Glyph> &glyphs, double least)
{
    std::vector<std::vector<size_t>> result;
    if (glyphs.empty())
        return result;
    const std::vector<size_t> order = sortCharacters(glyphs);
    std::vector<Row> rows = buildRows(glyphs, order);
    findCompanions(glyphs, order, rows);
    std::vector<Piece> pieces;
    for (Row &row : rows)
        splitAtGaps(glyphs, row, least, pieces);
    findHosts(pieces);

    std::vector<std::vector<size_t>> guests(pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i) {
        size_t root = i;
        while (pieces[root].host >= 0)
            root = size_t(pieces[root].host);
        if (root != i)
            guests[root].push_back(i);
    }
    std::vector<size_t> visiting;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i].host >= 0)
            continue;
        std::vector<size_t> &own = pieces[i].glyphs;
        if (guests[i].empty()) {
            result.push_back(std::move(own)); // a host is never another's guest: read no more
            continue;
        }
        // The guests go in among the line's glyphs by x, each piece whole: the numerator and the
        // denominator of a fraction never mix.
        std::stable_sort(guests[i].begin(), guests[i].end(),
                         [&pieces](size_t a, size_t b) { return pieces[a].minX < pieces[b].minX; });
        visiting.clear();
        for (size_t guest : guests[i])
            visiting.insert(visiting.end(), pieces[guest].glyphs.begin(), pieces[guest].glyphs.end());
        std::vector<size_t> line;
        line.reserve(own.size() + visiting.size());
        auto next = visiting.cbegin();
        for (size_t glyph : own) {
            for (; next != visiting.cend() && glyphs[*next].minX < glyphs[glyph].minX; ++next)
                line.push_back(*next);
            line.push_back(glyph);
        }
        line.insert(line.end(), next, visiting.cend());
        result.push_back(std::move(line));
    }
    return result;
}

bool TextLineGrouping::separatesWords(const Neighbour &left, const Neighbour &right)
{
    if (left.blank || right.blank)
        return false;
    const double size = std::max(left.fontSize, right.fontSize);
    // A superscript, a subscript or a footnote mark is a word of its own.
    if (!left.mark && !right.mark &&
        std::abs(left.baseline - right.baseline) > kBaselineShift * std::max(left.size, right.size))
        return true;
    const double gap = right.minX - left.maxX;
    // The reader starts a new line where the text jumps; unless the two touch, they are words.
    if (left.line != right.line)
        return gap > kTouching * size;
    // Within a line the gap counts only between neighbours in the content: a gap left by a
    // superscript that went to a row of its own is no word space.
    if (std::abs(right.order - left.order) != 1)
        return false;
    return gap > kWordGap * size;
}

double TextLineGrouping::lineBaseline(double minY, double maxY, double baseline, double size)
{
    if (maxY > baseline + 0.05 * size || minY > baseline - 0.3 * size)
        return baseline;
    // A formula's axis lies a quarter of its size above the baseline.
    return (minY + maxY) / 2 - 0.25 * size;
}

bool TextLineGrouping::isBlank(char32_t code)
{
    return code == U'\t' || (code <= 0xffff && QChar::category(code) == QChar::Separator_Space);
}

bool TextLineGrouping::isMark(char32_t code)
{
    if (code == 0)
        return true;
    const QChar::Category category = QChar::category(code);
    return category == QChar::Symbol_Modifier || category == QChar::Mark_NonSpacing;
}

void TextLineGrouping::appendText(QString &text, char32_t code)
{
    if (code == 0)
        return;
    if (QChar::requiresSurrogates(code)) {
        text += QChar(QChar::highSurrogate(code));
        text += QChar(QChar::lowSurrogate(code));
    } else {
        text += QChar(char16_t(code));
    }
}

} // namespace platform
