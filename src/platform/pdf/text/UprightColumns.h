// Vertical text set with upright glyphs: a CJK column drawn in a horizontal font, each glyph
// placed on its own one under the other (no vertical writing mode tells the reader). Glyphs read
// down a column where the glyph next to them in the column touches them and lies nearer than
// anything beside them on their row; horizontal CJK text touches along its rows. Pure geometry in
// page space (y up).
#pragma once

#include "platform/pdf/text/PageTextTuning.h"

#include <vector>

namespace platform {

class UprightColumns {
public:
    struct Glyph {
        double minX, minY, maxX, maxY; // its box (an upright wide glyph: its em box, see emBox)
        double baseline;               // of an upright glyph
        double size;
        bool wide;    // one East Asian wide or full-width character, set upright
        bool turned;  // set downwards already (a Latin word turned into a column): a neighbour only
    };

    // For each glyph: an upright wide glyph that reads down a column with its neighbours (touching
    // them: textTuning::kColumnTouching).
    static std::vector<bool> of(const std::vector<Glyph> &glyphs);

    // An East Asian wide or full-width character (ideographs, kana, full-width forms).
    static bool isWide(char32_t c);
    // The em box of an upright wide glyph from its baseline origin and its width: what it takes
    // in a column, whatever its ink.
    static void emBox(double originY, double size, double &minY, double &maxY)
    {
        minY = originY - textTuning::kCjkDescent * size;
        maxY = minY + size;
    }
};

} // namespace platform
