// Where glyphs really draw, where their advance and the font's ascender and descender do not
// tell. Some fonts claim an ascender and descender far apart (formula fonts, whose large operators
// and delimiters hang below their origin): a box from those would span several lines. A glyph
// without advance (a mark, a vowel sign, an alef set over its lam) draws over another glyph, often
// back from its origin: only its ink tells which. The bounds of both, noted as a page's text is
// read, give their boxes instead. Private to src/platform/.
#pragma once

#include "platform/pdf/mu/MuContext.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace platform::detail {

class GlyphInks {
public:
    // Whether the font's ascender and descender lie further apart than any line it sets.
    static bool isTall(fz_context *ctx, fz_font *font);
    // Whether the glyph has an advance, as fz_advance_glyph tells it. A font whose advances are
    // the PDF's widths (a substitute font's) is read straight from its table: fz_advance_glyph
    // takes a lock for each glyph.
    static bool hasAdvance(fz_context *ctx, fz_font *font, int gid, int wmode);

    // Notes the bounds of text's glyphs of tall fonts and of its glyphs without advance, drawn
    // under ctm. Called from MuPDF's frames: throws MuPDF errors only.
    void note(fz_context *ctx, const fz_text *text, fz_matrix ctm);
    // Before the first inkAt or inkWithoutAdvanceAt.
    void sort();
    // The bounds of the glyph of a tall font whose origin is origin (in the space of ctm), a glyph
    // with advance, turned as the glyph is; none when it was not noted or draws nothing.
    std::optional<fz_quad> inkAt(const fz_font *font, fz_point origin) const;
    // The bounds of the next glyph without advance of font at origin, in the order they were
    // noted: several may stand at one origin, as may the next glyph with advance.
    std::optional<fz_rect> inkWithoutAdvanceAt(const fz_font *font, fz_point origin);

private:
    // hasAdvance, asked once a page for each glyph of a font: the engine takes a lock each time.
    bool advancesOf(fz_context *ctx, fz_font *font, int gid, int wmode);

    static constexpr std::uint8_t kUnknown = 0, kAdvances = 1, kNoAdvance = 2;
    struct FontAdvances {
        const fz_font *font;
        int wmode;
        std::vector<std::uint8_t> known; // by glyph id
    };
    std::vector<FontAdvances> fontAdvances; // the font asked last at the back

    struct Glyph {
        const fz_font *font;
        float x, y;
        fz_quad ink;
        bool taken = false;
    };
    std::vector<Glyph> tall;
    std::vector<Glyph> withoutAdvance;
};

} // namespace platform::detail
