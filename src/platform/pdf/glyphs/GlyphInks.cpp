/*
 * Collects where certain glyphs of a page put their ink and hands those bounds back by font and
 * origin. Each fz_text given to note is filtered down to the glyphs of tall fonts and the glyphs
 * without advance, which land in two separate lists. Once sort has ordered both lists, the lookups
 * find a glyph by binary search, so text noted later calls for another sort. The lookup for glyphs
 * without advance also marks what it passes as taken, so its answers depend on the calls before
 * it.
 */
#include "platform/pdf/glyphs/GlyphInks.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <tuple>

namespace platform::detail {
namespace {

// Shares of the em: a font's claimed line taller than this is no measure of its glyphs.
constexpr float kTallestLine = 1.5f;

bool before(const fz_font *fontA, float xA, float yA, const fz_font *fontB, float xB, float yB)
{
    // The font comes first, so the glyphs of one font form a single run, ordered by x and then by
    // y. sort and firstAt must share this order, or the binary search would miss glyphs.
    return std::tie(fontA, xA, yA) < std::tie(fontB, xB, yB);
}

} // namespace

bool GlyphInks::hasAdvance(fz_context *ctx, fz_font *font, int gid, int wmode)
{
    // A glyph id past the end of the table takes the font's default width: with a width_count of
    // 100, id 100 already does.
    if (wmode == 0 && font->ft_face && font->flags.ft_stretch && font->width_table && gid >= 0)
        return (gid < font->width_count ? font->width_table[gid] : font->width_default) != 0;
    return fz_advance_glyph(ctx, font, gid, wmode) != 0;
}

bool GlyphInks::isTall(fz_context *ctx, fz_font *font)
{
    // With an ascender of 1.2 and a descender of -0.5 the line is 1.7 em, above 1.5, so the font
    // is tall. A type 3 font or a null one is not.
    return font && !font->t3procs &&
           fz_font_ascender(ctx, font) - fz_font_descender(ctx, font) > kTallestLine;
}

void GlyphInks::note(fz_context *ctx, const fz_text *text, fz_matrix ctm)
{
    for (const fz_text_span *span = text->head; span; span = span->next) {
        const bool tallFont = isTall(ctx, span->font);
        // A type 3 glyph's bounds run its procedure: those stay unknown.
        if (!tallFont && span->font->t3procs)
            continue;
        fz_matrix tm = span->trm;
        for (int i = 0; i < span->len; ++i) {
            const fz_text_item &item = span->items[i];
            if (item.gid < 0)
                continue;
            bool advances = true;
            bool failed = false;
            try {
                advances = advancesOf(ctx, span->font, item.gid, span->wmode);
            } catch (const std::bad_alloc &) {
                failed = true;
            }
            // fz_throw leaves by a long jump, which must not start inside a catch block: the flag
            // carries the failure out until the exception is done with.
            if (failed)
                fz_throw(ctx, FZ_ERROR_MEMORY, "out of memory");
            // What goes on from here is a glyph without advance, of whatever font, or one with
            // advance of a tall font.
            if (advances && !tallFont)
                continue;
            // The span's matrix holds scale and rotation; with the item's position put in, trm.e
            // and trm.f become the glyph's origin in the space of ctm, the key for the lookups.
            tm.e = item.x;
            tm.f = item.y;
            const fz_matrix trm = fz_concat(tm, ctm);
            // Its own bounds, turned with it: a glyph on a line set a little off an axis keeps its
            // height across that line.
            const fz_rect own = fz_bound_glyph(ctx, span->font, item.gid, fz_identity);
            // A glyph that draws nothing is still noted, with a zero quad, so that it keeps its
            // place among the glyphs at its origin.
            const bool none = fz_is_empty_rect(own) || fz_is_infinite_rect(own);
            const fz_quad ink = none ? fz_quad{} : fz_transform_quad(fz_quad_from_rect(own), trm);
            try {
                (advances ? tall : withoutAdvance).push_back({span->font, trm.e, trm.f, ink});
            } catch (const std::bad_alloc &) {
                failed = true;
            }
            if (failed)
                fz_throw(ctx, FZ_ERROR_MEMORY, "out of memory");
        }
    }
}

bool GlyphInks::advancesOf(fz_context *ctx, fz_font *font, int gid, int wmode)
{
    // Neighbouring glyphs mostly share a font, so the entry at the back is tried before the
    // search. A font found further forward is swapped to the back, which the code below relies on.
    if (fontAdvances.empty() || fontAdvances.back().font != font || fontAdvances.back().wmode != wmode) {
        const auto it =
            std::find_if(fontAdvances.begin(), fontAdvances.end(), [&](const FontAdvances &known) {
                return known.font == font && known.wmode == wmode;
            });
        if (it == fontAdvances.end())
            fontAdvances.push_back({font, wmode, {}});
        else
            std::swap(*it, fontAdvances.back());
    }
    std::vector<std::uint8_t> &known = fontAdvances.back().known;
    // The table grows to the largest id asked for, and the ids in between stay kUnknown. The id
    // must not be negative, which note has checked.
    if (std::size_t(gid) >= known.size())
        known.resize(std::size_t(gid) + 1, kUnknown);
    std::uint8_t &answer = known[std::size_t(gid)];
    if (answer == kUnknown)
        answer = hasAdvance(ctx, font, gid, wmode) ? kAdvances : kNoAdvance;
    return answer == kAdvances;
}

void GlyphInks::sort()
{
    const auto order = [](const Glyph &a, const Glyph &b) {
        return before(a.font, a.x, a.y, b.font, b.x, b.y);
    };
    std::sort(tall.begin(), tall.end(), order);
    // Glyphs at one origin stay in the order they were drawn.
    std::stable_sort(withoutAdvance.begin(), withoutAdvance.end(), order);
}

namespace {

template <class Glyphs> auto firstAt(Glyphs &glyphs, const fz_font *font, fz_point origin)
{
    // Gives the first glyph not ordered before the one sought: it may be another glyph or the end,
    // so callers check both the end and isAt.
    auto it = std::lower_bound(glyphs.begin(), glyphs.end(), origin, [font](const auto &g, fz_point at) {
        return before(g.font, g.x, g.y, font, at.x, at.y);
    });
    return it;
}

template <class Glyph> bool isAt(const Glyph &g, const fz_font *font, fz_point origin)
{
    // Coordinates are compared exactly, so an origin that differs from the noted one by a rounding
    // step finds nothing.
    return g.font == font && g.x == origin.x && g.y == origin.y;
}

} // namespace

std::optional<fz_quad> GlyphInks::inkAt(const fz_font *font, fz_point origin) const
{
    const auto it = firstAt(tall, font, origin);
    if (it == tall.end() || !isAt(*it, font, origin) || fz_is_empty_rect(fz_rect_from_quad(it->ink)))
        return std::nullopt;
    return it->ink;
}

std::optional<fz_rect> GlyphInks::inkWithoutAdvanceAt(const fz_font *font, fz_point origin)
{
    for (auto it = firstAt(withoutAdvance, font, origin);
         it != withoutAdvance.end() && isAt(*it, font, origin); ++it) {
        if (it->taken)
            continue;
        // Marked before the ink is looked at, so a glyph that draws nothing uses up its turn too.
        // With two marks at one origin, the first call gives the first, the second call the
        // second, and a third call none.
        it->taken = true;
        const fz_rect ink = fz_rect_from_quad(it->ink);
        if (fz_is_empty_rect(ink))
            return std::nullopt;
        return ink;
    }
    return std::nullopt;
}

} // namespace platform::detail
