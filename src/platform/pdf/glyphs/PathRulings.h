// The rulings among a page's drawn paths, noted as the page runs: straight segments along an axis
// that are stroked, and filled rectangles thin enough to read as lines; those a little off an axis
// (up to kMostLean, a page turned a little) too, with their ends, for a reader of a slanted page's
// frame. Curves, slanted lines and large fills are no rulings. Device space. Private to
// src/platform/.
#pragma once

#include "platform/pdf/mu/MuContext.h"

#include <vector>

namespace platform::detail {

class PathRulings {
public:
    // Lines leaning further than this many degrees off an axis are no rulings.
    static constexpr double kMostLean = 10.0;

    struct Ruling {
        fz_rect area;
        // Off its axis at all: its middle from end to end, and its drawn width (area bounds it);
        // alongAxis when it is within kStraight of it all the same.
        bool leans = false;
        fz_point from{}, to{};
        float width = 0;
        bool alongAxis = true;
    };

    // Called from MuPDF's frames: throw MuPDF errors only.
    void noteStroke(fz_context *ctx, const fz_path *path, const fz_stroke_state *stroke, fz_matrix ctm);
    void noteFill(fz_context *ctx, const fz_path *path, fz_matrix ctm);

    // Each ruling in device space.
    const std::vector<Ruling> &rulings() const { return m_rulings; }

private:
    void add(fz_context *ctx, const Ruling &ruling);
    std::vector<Ruling> m_rulings;
};

} // namespace platform::detail
