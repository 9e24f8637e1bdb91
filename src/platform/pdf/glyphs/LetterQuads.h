// The box of each character of a text line. MuPDF spells a ligature glyph out as its letters but
// gives the whole advance to the first and zero width to the rest; here the glyph's box is shared
// evenly among them, so every letter has a box of its own. Private to src/platform/.
#pragma once

#include "platform/pdf/mu/MuContext.h"

#include <vector>

namespace platform::detail {

// One quad per character of the line, in order, in quads (what it held is replaced).
void letterQuads(const fz_stext_line *line, std::vector<fz_quad> &quads);
// Part k of letters equal parts of glyph, cut across its baseline: the box of one of several
// characters that one glyph stands for.
fz_quad letterShare(const fz_quad &glyph, std::size_t k, std::size_t letters);

} // namespace platform::detail
