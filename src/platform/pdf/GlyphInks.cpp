#include "platform/pdf/GlyphInks.h"

#include <algorithm>
#include <new>
#include <tuple>

namespace platform::detail {
namespace {

// Shares of the em: a font's claimed line taller than this is no measure of its glyphs.
constexpr float kTallestLine = 1.5f;

bool before(const fz_font *fontA, float xA, float yA, const fz_font *fontB, float xB, float yB)
{
    return std::tie(fontA, xA, yA) < std::tie(fontB, xB, yB);
}

} // namespace

bool GlyphInks::isTall(fz_context *ctx, fz_font *font)
{
    return font && !font->t3procs &&
           fz_font_ascender(ctx, font) - fz_font_descender(ctx, font) > kTallestLine;
}

void GlyphInks::note(fz_context *ctx, const fz_text *text, fz_matrix ctm)
{
    for (const fz_text_span *span = text->head; span; span = span->next) {
        if (!isTall(ctx, span->font))
            continue;
        fz_matrix tm = span->trm;
        for (int i = 0; i < span->len; ++i) {
            const fz_text_item &item = span->items[i];
            if (item.gid < 0)
                continue;
            tm.e = item.x;
            tm.f = item.y;
            const fz_matrix trm = fz_concat(tm, ctm);
            // Its own bounds, turned with it: a glyph on a line set a little off an axis keeps its
            // height across that line.
            const fz_rect own = fz_bound_glyph(ctx, span->font, item.gid, fz_identity);
            const bool none = fz_is_empty_rect(own) || fz_is_infinite_rect(own);
            const fz_quad ink = none ? fz_quad{} : fz_transform_quad(fz_quad_from_rect(own), trm);
            bool failed = false;
            try {
                glyphs.push_back({span->font, trm.e, trm.f, ink});
            } catch (const std::bad_alloc &) {
                failed = true;
            }
            if (failed)
                fz_throw(ctx, FZ_ERROR_MEMORY, "out of memory");
        }
    }
}

void GlyphInks::sort()
{
    std::sort(glyphs.begin(), glyphs.end(),
              [](const Glyph &a, const Glyph &b) { return before(a.font, a.x, a.y, b.font, b.x, b.y); });
}

std::optional<fz_quad> GlyphInks::inkAt(const fz_font *font, fz_point origin) const
{
    const auto it =
        std::lower_bound(glyphs.begin(), glyphs.end(), origin, [font](const Glyph &g, fz_point at) {
            return before(g.font, g.x, g.y, font, at.x, at.y);
        });
    if (it == glyphs.end() || it->font != font || it->x != origin.x || it->y != origin.y ||
        fz_is_empty_rect(fz_rect_from_quad(it->ink)))
        return std::nullopt;
    return it->ink;
}

} // namespace platform::detail
