// The rulings among a page's drawn paths, noted as the page runs: straight segments along an axis
// that are stroked, and filled rectangles thin enough to read as lines. Curves, slanted lines and
// large fills are no rulings. Device space. Private to src/platform/.
#pragma once

#include "platform/pdf/MuContext.h"

#include <vector>

namespace platform::detail {

class PathRulings {
public:
    // Called from MuPDF's frames: throw MuPDF errors only.
    void noteStroke(fz_context *ctx, const fz_path *path, const fz_stroke_state *stroke, fz_matrix ctm);
    void noteFill(fz_context *ctx, const fz_path *path, fz_matrix ctm);

    // Each ruling's area in device space.
    const std::vector<fz_rect> &areas() const { return m_areas; }

private:
    void add(fz_context *ctx, fz_rect area);
    std::vector<fz_rect> m_areas;
};

} // namespace platform::detail
