// Where the glyphs of tall fonts really draw. Some fonts claim an ascender and descender far apart
// (formula fonts, whose large operators and delimiters hang below their origin): a box from those
// would span several lines. Their glyphs' own bounds, noted as a page's text is read, give their
// boxes instead. Private to src/platform/.
#pragma once

#include "platform/pdf/MuContext.h"

#include <optional>
#include <vector>

namespace platform::detail {

class GlyphInks {
public:
    // Whether the font's ascender and descender lie further apart than any line it sets.
    static bool isTall(fz_context *ctx, fz_font *font);

    // Notes the bounds of text's glyphs of tall fonts, drawn under ctm. Called from MuPDF's
    // frames: throws MuPDF errors only.
    void note(fz_context *ctx, const fz_text *text, fz_matrix ctm);
    // Before the first inkAt.
    void sort();
    // The bounds of the glyph of font whose origin is origin (in the space of ctm), turned as the
    // glyph is; none when it was not noted or draws nothing.
    std::optional<fz_quad> inkAt(const fz_font *font, fz_point origin) const;

private:
    struct Glyph {
        const fz_font *font;
        float x, y;
        fz_quad ink;
    };
    std::vector<Glyph> glyphs;
};

} // namespace platform::detail
