/*
 * Decides which wide glyphs of a page read down a column instead of along a row. One pass splits
 * the glyphs into two sorted index lists, one by left edge for column neighbours and one by
 * baseline for row neighbours. Each wide glyph then compares its nearest gap in the one with its
 * nearest gap in the other, and a last pass keeps a glyph only if its column neighbour bears it
 * out. The result runs parallel to the input.
 */
#include "platform/pdf/text/UprightColumns.h"

#include "platform/pdf/text/PageTextTuning.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <limits>
#include <tuple>

namespace platform {

namespace {

using textTuning::kColumnSameRow;
using textTuning::kColumnTouching;
using textTuning::kSameColumn;

constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

} // namespace

bool UprightColumns::isWide(char32_t c)
{
    // Lower codes are answered without the ICU property lookup.
    if (c < 0x1100)
        return false;
    const auto width = u_getIntPropertyValue(UChar32(c), UCHAR_EAST_ASIAN_WIDTH);
    return width == U_EA_WIDE || width == U_EA_FULLWIDTH;
}

std::vector<bool> UprightColumns::of(const std::vector<Glyph> &glyphs)
{
    const std::size_t n = glyphs.size();
    std::vector<bool> down(n, false);
    std::vector<std::size_t> byLeft; // what may stand in a column: wide and turned glyphs
    std::vector<std::size_t> byRow;  // what may stand beside on a row: upright glyphs
    std::size_t wide = 0;
    double widest = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Glyph &g = glyphs[i];
        wide += g.wide;
        if (g.wide || g.turned) {
            byLeft.push_back(i);
            widest = std::max(widest, g.maxX - g.minX);
        }
        if (!g.turned)
            byRow.push_back(i);
    }
    // A single wide glyph stays on its row, even beside a turned one.
    if (wide < 2)
        return down;
    std::sort(byLeft.begin(), byLeft.end(), [&](std::size_t a, std::size_t b) {
        return std::tuple(glyphs[a].minX, a) < std::tuple(glyphs[b].minX, b);
    });
    std::sort(byRow.begin(), byRow.end(), [&](std::size_t a, std::size_t b) {
        return std::tuple(glyphs[a].baseline, glyphs[a].minX, a) < std::tuple(glyphs[b].baseline, glyphs[b].minX, b);
    });

    std::vector<bool> candidate(n, false);
    std::vector<std::size_t> partner(n, kNone);
    for (std::size_t i = 0; i < n; ++i) {
        const Glyph &g = glyphs[i];
        if (!g.wide)
            continue;
        // The nearest glyph above or below in its column.
        double columnGap = std::numeric_limits<double>::infinity();
        std::size_t nearest = kNone;
        // The list is ordered by minX alone, so the search starts back by the widest box: a glyph
        // starting further left ends before g begins.
        auto it = std::lower_bound(byLeft.begin(), byLeft.end(), g.minX - widest,
                                   [&](std::size_t a, double x) { return glyphs[a].minX < x; });
        for (; it != byLeft.end() && glyphs[*it].minX < g.maxX; ++it) {
            const Glyph &h = glyphs[*it];
            if (*it == i)
                continue;
            const double overlap = std::min(g.maxX, h.maxX) - std::max(g.minX, h.minX);
            if (overlap < kSameColumn * std::min(g.maxX - g.minX, h.maxX - h.minX))
                continue;
            // Compares the middles, doubled. With g from 10 to 20 and h from 0 to 9.5, 9.5 < 30
            // puts h below, at a gap of 10 - 9.5 = 0.5; overlapping boxes give a negative gap.
            const bool below = h.minY + h.maxY < g.minY + g.maxY;
            const double gap = below ? g.minY - h.maxY : h.minY - g.maxY;
            if (gap < columnGap) {
                columnGap = gap;
                nearest = *it;
            }
        }
        if (nearest == kNone || columnGap > kColumnTouching * g.size)
            continue;
        // The nearest glyph beside it on its row.
        double rowGap = std::numeric_limits<double>::infinity();
        const auto from = std::lower_bound(byRow.begin(), byRow.end(), g.baseline - kColumnSameRow * g.size,
                                           [&](std::size_t a, double y) { return glyphs[a].baseline < y; });
        for (auto at = from;
             at != byRow.end() && glyphs[*at].baseline <= g.baseline + kColumnSameRow * g.size; ++at) {
            if (*at == i)
                continue;
            const Glyph &h = glyphs[*at];
            // The side h lies on gives the larger difference. With nothing on the row, rowGap
            // stays infinite and the column wins.
            rowGap = std::min(rowGap, std::max(h.minX - g.maxX, g.minX - h.maxX));
        }
        // Boxes that overlap touch; a column's glyphs touch and its rows stand apart.
        if (std::max(columnGap, 0.0) < std::max(rowGap, 0.0)) {
            candidate[i] = true;
            partner[i] = nearest;
        }
    }
    // A glyph alone in its vote stays on its row.
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t p = partner[i];
        // The candidate test must come first: without it p may be kNone, which is no index.
        down[i] = candidate[i] && (glyphs[p].turned || candidate[p]);
    }
    return down;
}

} // namespace platform
