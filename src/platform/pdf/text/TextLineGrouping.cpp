#include "platform/pdf/text/TextLineGrouping.h"

#include "platform/pdf/text/Median.h"
#include "platform/pdf/text/PageTextTuning.h"

#include <QChar>

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <numeric>
#include <optional>
#include <tuple>
#include <utility>

namespace platform {

using namespace textTuning;

namespace {

using Glyph = TextLineGrouping::Glyph;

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
    return kBaselineShift * std::max(size, rowSize);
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

// The largest and the median size of glyphs, blanks aside (of the blanks when there is nothing
// else).
std::pair<double, double> sizesOf(const std::vector<Glyph> &glyphs, const std::vector<size_t> &indices)
{
    // Asked of every row and piece: the thread's one buffer serves them all.
    thread_local std::vector<double> sizes;
    sizes.clear();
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
    size_t row = 0;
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
    std::optional<size_t> last; // the glyph taken before, and its row
    size_t lastRow = 0;
    for (size_t i : order) {
        const Glyph &g = glyphs[i];
        // A glyph on the baseline of the one before it, of its size, goes where it went: a line a
        // row's tolerance off another (a line of another page column at a pitch of its own) is read
        // the same way all along, whatever rounding its positions carry (a page turned a little).
        const bool sameLine =
            last && std::abs(g.baseline - glyphs[*last].baseline) <= kRounding * g.size &&
            std::min(g.size, glyphs[*last].size) >= kSmaller * std::max(g.size, glyphs[*last].size);
        size_t row = sameLine ? lastRow : rows.size();
        if (!sameLine) {
            // (A baseline a rounding's worth past a tolerance is within it: the same glyphs read the
            // same way whatever rounding their positions carry.)
            const double rounding = kRounding * g.size;
            std::erase_if(open, [&](size_t r) {
                return rows[r].takenMedian(glyphs) - g.baseline >
                       std::max(kSameRow * rows[r].size, kBaselineShift * largest) + rounding;
            });
            double nearest = 0;
            for (size_t r : open) {
                const double offset = std::abs(g.baseline - rows[r].takenMedian(glyphs));
                const double rowSize = rows[r].size > 0 ? rows[r].size : g.size;
                if (offset <= rowTolerance(g.size, rowSize) + rounding &&
                    (row == rows.size() || offset < nearest)) {
                    row = r;
                    nearest = offset;
                }
            }
        }
        if (row == rows.size()) {
            rows.emplace_back();
            open.push_back(row);
        }
        rows[row].glyphs.push_back(i);
        rows[row].size = std::max(rows[row].size, sizeGiven(g));
        last = i;
        lastRow = row;
    }
    for (Row &row : rows) {
        row.baseline = row.takenMedian(glyphs);
        row.typical = sizesOf(glyphs, row.glyphs).second;
    }
    return rows;
}

// A row that holds lines stacked one over the other (the wrapped lines of a table cell set beside
// a row of one line, centred on it) is as many rows as it has baselines: glyphs of two baselines
// apart by more than kBaselineShift that overlap along the row never read as one line. Glyphs
// smaller than the row's are left where they are: sub- and superscripts may stand over each other;
// so are the letters of a joining script, whose words may slope across their baseline.
void partStackedRows(const std::vector<Glyph> &glyphs, std::vector<Row> &rows)
{
    // Made only once a row parts: most pages have none, and their rows stay where they are.
    std::optional<std::vector<Row>> parted;
    thread_local std::vector<size_t> byBaseline, byX;
    thread_local std::vector<int> cluster;
    for (size_t r = 0; r < rows.size(); ++r) {
        Row &row = rows[r];
        const auto keep = [&] {
            if (parted)
                parted->push_back(std::move(row));
        };
        const auto [low, high] =
            std::minmax_element(row.glyphs.begin(), row.glyphs.end(),
                                [&](size_t a, size_t b) { return glyphs[a].baseline < glyphs[b].baseline; });
        const double apart = kBaselineShift * row.size;
        if (row.glyphs.size() < 2 || glyphs[*high].baseline - glyphs[*low].baseline <= apart) {
            keep();
            continue;
        }
        // Baselines apart by more than the shift part clusters, from the top down.
        byBaseline.assign(row.glyphs.begin(), row.glyphs.end());
        std::stable_sort(byBaseline.begin(), byBaseline.end(),
                         [&](size_t a, size_t b) { return glyphs[a].baseline > glyphs[b].baseline; });
        if (cluster.size() < glyphs.size())
            cluster.resize(glyphs.size());
        int clusters = 0;
        for (size_t k = 0; k < byBaseline.size(); ++k) {
            if (k > 0 && glyphs[byBaseline[k - 1]].baseline - glyphs[byBaseline[k]].baseline > apart)
                ++clusters;
            cluster[byBaseline[k]] = clusters;
        }
        // Stacked when two neighbours along the row, of the row's size, stand on different
        // baselines and overlap by half the narrower one.
        byX.clear();
        for (size_t i : row.glyphs)
            if (!glyphs[i].blank && !glyphs[i].joining && glyphs[i].size >= kSmaller * row.size)
                byX.push_back(i);
        std::stable_sort(byX.begin(), byX.end(),
                         [&](size_t a, size_t b) { return glyphs[a].minX < glyphs[b].minX; });
        bool stacked = false;
        for (size_t k = 1; k < byX.size() && !stacked; ++k) {
            const Glyph &a = glyphs[byX[k - 1]], &b = glyphs[byX[k]];
            const double narrower = std::min(a.maxX - a.minX, b.maxX - b.minX);
            stacked = cluster[byX[k - 1]] != cluster[byX[k]] && narrower > 0 &&
                      std::min(a.maxX, b.maxX) - std::max(a.minX, b.minX) > kStacked * narrower;
        }
        if (!stacked) {
            keep();
            continue;
        }
        if (!parted) {
            parted.emplace();
            parted->reserve(rows.size() + size_t(clusters));
            std::move(rows.begin(), rows.begin() + std::ptrdiff_t(r), std::back_inserter(*parted));
        }
        const size_t first = parted->size();
        parted->resize(first + size_t(clusters) + 1);
        for (size_t i : row.glyphs) { // kept in the order taken
            Row &part = (*parted)[first + size_t(cluster[i])];
            part.glyphs.push_back(i);
            part.size = std::max(part.size, sizeGiven(glyphs[i]));
        }
        for (size_t k = first; k < parted->size(); ++k) {
            Row &part = (*parted)[k];
            part.baseline = part.takenMedian(glyphs);
            part.typical = sizesOf(glyphs, part.glyphs).second;
        }
    }
    if (parted)
        rows = std::move(*parted);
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

// Sorts the row by x and cuts it where the gap to what came before is wide: more than kPieceGapWidths average
// glyph widths, and more than least points. Glyphs that belong under the row fill its gaps.
void splitAtGaps(const std::vector<Glyph> &glyphs, Row &row, size_t rowIndex, double least,
                 std::vector<Piece> &pieces)
{
    std::vector<size_t> &sorted = row.glyphs;
    const auto leftOf = [&glyphs](size_t a, size_t b) { return glyphs[a].minX < glyphs[b].minX; };
    if (!std::is_sorted(sorted.begin(), sorted.end(), leftOf))
        std::stable_sort(sorted.begin(), sorted.end(), leftOf);
    double widths = 0;
    for (size_t i : sorted)
        widths += glyphs[i].maxX - glyphs[i].minX;
    const double gap = std::max(least, kPieceGapWidths * (widths / double(sorted.size())));

    const auto addPiece = [&](size_t begin, size_t end) {
        Piece piece;
        piece.glyphs.assign(sorted.begin() + std::ptrdiff_t(begin), sorted.begin() + std::ptrdiff_t(end));
        thread_local std::vector<double> baselines;
        baselines.clear();
        piece.minX = glyphs[piece.glyphs.front()].minX;
        piece.maxX = glyphs[piece.glyphs.front()].maxX;
        for (size_t i : piece.glyphs) {
            baselines.push_back(glyphs[i].baseline);
            piece.maxX = std::max(piece.maxX, glyphs[i].maxX);
        }
        piece.baseline = medianOf(baselines);
        std::tie(piece.size, piece.typical) = sizesOf(glyphs, piece.glyphs);
        piece.gap = gap;
        piece.row = rowIndex;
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

// Whether a glyph of guest stands over one of line's by half the narrower one's width: text
// stacked over the line, not set in it.
bool standsOver(const std::vector<Glyph> &glyphs, const Piece &guest, const Piece &line)
{
    for (size_t i : guest.glyphs) {
        const Glyph &g = glyphs[i];
        auto at = std::partition_point(line.glyphs.begin(), line.glyphs.end(),
                                       [&](size_t k) { return glyphs[k].minX < g.minX; });
        for (auto it : {at, at == line.glyphs.begin() ? at : std::prev(at)}) {
            if (it == line.glyphs.end() || glyphs[*it].blank || g.blank || g.joining || glyphs[*it].joining)
                continue;
            const Glyph &h = glyphs[*it];
            const double narrower = std::min(g.maxX - g.minX, h.maxX - h.minX);
            if (narrower > 0 && std::min(g.maxX, h.maxX) - std::max(g.minX, h.minX) > kStacked * narrower)
                return true;
        }
    }
    return false;
}

// Gives each piece that belongs under another piece's line, and lies within its reach, the
// nearest such piece as host; a piece of the line's size never stands over the line's glyphs.
void findHosts(const std::vector<Glyph> &glyphs, std::vector<Piece> &pieces)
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
                (guest.maxX - guest.minX >= kNarrow * (line.maxX - line.minX) ||
                 standsOver(glyphs, guest, line)))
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

std::vector<std::vector<size_t>> TextLineGrouping::lines(const std::vector<Glyph> &glyphs, double least,
                                                         std::vector<size_t> *rowsOfLines)
{
    if (rowsOfLines)
        rowsOfLines->clear();
    std::vector<std::vector<size_t>> result;
    if (glyphs.empty())
        return result;
    const std::vector<size_t> order = sortCharacters(glyphs);
    std::vector<Row> rows = buildRows(glyphs, order);
    partStackedRows(glyphs, rows);
    findCompanions(glyphs, order, rows);
    std::vector<Piece> pieces;
    for (size_t r = 0; r < rows.size(); ++r)
        splitAtGaps(glyphs, rows[r], r, least, pieces);
    findHosts(glyphs, pieces);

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
        if (rowsOfLines)
            rowsOfLines->push_back(pieces[i].row);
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

std::vector<TextLineGrouping::DropCap> TextLineGrouping::dropCaps(const std::vector<Glyph> &glyphs)
{
    std::vector<DropCap> found;
    // Most pages have no glyph twice the size of the smallest: nothing more to look at.
    double least = std::numeric_limits<double>::infinity(), most = 0;
    for (const Glyph &g : glyphs) {
        if (!g.blank && g.size > 0) {
            least = std::min(least, g.size);
            most = std::max(most, g.size);
        }
    }
    if (!(most >= kDropCap * least))
        return found;
    std::vector<size_t> large;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        if (!glyphs[i].blank && glyphs[i].size >= kDropCap * least && glyphs[i].maxX > glyphs[i].minX)
            large.push_back(i);
    }
    // Beside a drop cap, the lines whose baselines lie from its own up to its top, smaller by half.
    std::vector<std::pair<double, double>> beside; // baseline, size
    for (const size_t c : large) {
        const Glyph &cap = glyphs[c];
        // Alone on its baseline: a heading's letters stand next to each other.
        const bool alone = std::none_of(large.begin(), large.end(), [&](size_t other) {
            const Glyph &g = glyphs[other];
            return other != c && std::abs(g.baseline - cap.baseline) < kDropCapAlone * cap.size &&
                   g.minX < cap.maxX + cap.size && g.maxX > cap.minX - cap.size;
        });
        if (!alone)
            continue;
        for (const bool right : {true, false}) {
            beside.clear();
            for (const Glyph &g : glyphs) {
                if (g.blank || g.size > cap.size / kDropCap ||
                    g.baseline < cap.baseline - kDropCapBelow * g.size ||
                    g.baseline > cap.baseline + kDropCapAbove * cap.size)
                    continue;
                const double gap = right ? g.minX - cap.maxX : cap.minX - g.maxX;
                if (gap >= kDropCapLeastGap * g.size && gap <= kDropCapMostGap * g.size)
                    beside.emplace_back(g.baseline, g.size);
            }
            std::sort(beside.begin(), beside.end());
            // The lines: baselines apart by more than half their size.
            std::vector<std::pair<double, double>> lines;
            for (const auto &[baseline, size] : beside) {
                if (lines.empty() || baseline - lines.back().first > kDropCapLinesApart * size)
                    lines.emplace_back(baseline, size);
            }
            if (lines.size() < 2 ||
                std::abs(lines.front().first - cap.baseline) > kDropCapBelow * lines.front().second)
                continue;
            // Its top, a capital's, lies level with the first line's capitals.
            const auto first =
                std::min_element(lines.begin(), lines.end(), [&](const auto &a, const auto &b) {
                    const auto offTop = [&](const std::pair<double, double> &line) {
                        return std::abs(cap.baseline + kCapitalHeight * cap.size -
                                        (line.first + kCapitalHeight * line.second));
                    };
                    return offTop(a) < offTop(b);
                });
            found.push_back({c, first->first, first->second, right});
            break;
        }
    }
    return found;
}

bool TextLineGrouping::separatesWords(const Neighbour &left, const Neighbour &right)
{
    if (left.blank || right.blank)
        return false;
    const double size = std::max(left.fontSize, right.fontSize);
    const double gap = right.minX - left.maxX;
    // A superscript, a subscript or a footnote mark is a word of its own; letters of a joining
    // script that touch are joined, whatever their baselines (a script whose words slope).
    const double larger = std::max(left.size, right.size);
    const bool joined = left.joining && right.joining && gap <= kTouching * larger;
    if (!left.mark && !right.mark && !joined &&
        std::abs(left.baseline - right.baseline) > kBaselineShift * larger)
        return true;
    // The reader starts a new line where the text jumps; unless the two touch, they are words.
    if (left.line != right.line)
        return gap > kTouching * size;
    return gap > kWordGap * size;
}

double TextLineGrouping::lineBaseline(double minY, double maxY, double baseline, double size)
{
    if (maxY > baseline + kAboveOrigin * size || minY > baseline - kBelowOrigin * size)
        return baseline;
    return axisBaseline(minY, maxY, size);
}

bool TextLineGrouping::joins(char32_t code)
{
    if (code < 0x0600)
        return false;
    const auto type = u_getIntPropertyValue(UChar32(code), UCHAR_JOINING_TYPE);
    return type == U_JT_DUAL_JOINING || type == U_JT_RIGHT_JOINING || type == U_JT_LEFT_JOINING ||
           type == U_JT_JOIN_CAUSING || type == U_JT_TRANSPARENT;
}

bool TextLineGrouping::isMark(char32_t code)
{
    if (code == 0)
        return true;
    // ASCII, most text: its only modifier symbols are the circumflex and the grave accent.
    if (code < 0x80)
        return code == U'^' || code == U'`';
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
