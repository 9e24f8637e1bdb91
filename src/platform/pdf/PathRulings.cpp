/*
 * Replays a MuPDF path through walker callbacks into subpaths of device-space points, then keeps
 * the bounds of those that look like straight, thin lines. Stroked paths are judged segment by
 * segment, filled ones as whole four-cornered shapes, and both append to the same list. A C++
 * exception must not cross MuPDF's C frames, so a failed allocation is caught, remembered in a
 * flag and raised as a MuPDF error afterwards.
 */
#include "platform/pdf/PathRulings.h"

#include <cmath>
#include <new>

namespace platform::detail {
namespace {

// A ruling is at most this thick (points), and a filled one at least kLong times as long as thick.
constexpr float kThin = 3.0f;
constexpr float kLong = 4.0f;
// Ends closer than this across the axis still run along it.
constexpr float kStraight = 0.5f;

struct Subpath {
    std::vector<fz_point> points;
    bool closed = false;
    // One curve anywhere rules out the whole subpath, its straight segments included.
    bool curved = false;
};

struct Walk {
    fz_matrix ctm;
    std::vector<Subpath> subpaths;
    bool failed = false;

    void start(fz_point p)
    {
        try {
            subpaths.push_back({});
            subpaths.back().points.push_back(fz_transform_point(p, ctm));
        } catch (const std::bad_alloc &) {
            failed = true;
        }
    }
    void to(fz_point p)
    {
        // A segment with no subpath open begins one at its end point.
        if (subpaths.empty()) {
            start(p);
            return;
        }
        try {
            subpaths.back().points.push_back(fz_transform_point(p, ctm));
        } catch (const std::bad_alloc &) {
            failed = true;
        }
    }
};

void moveTo(fz_context *, void *arg, float x, float y)
{
    static_cast<Walk *>(arg)->start(fz_make_point(x, y));
}

void lineTo(fz_context *, void *arg, float x, float y)
{
    static_cast<Walk *>(arg)->to(fz_make_point(x, y));
}

void curveTo(fz_context *, void *arg, float, float, float, float, float x, float y)
{
    // Only the end point is kept: curved subpaths are skipped, so their shape is never needed.
    auto *walk = static_cast<Walk *>(arg);
    walk->to(fz_make_point(x, y));
    if (!walk->subpaths.empty())
        walk->subpaths.back().curved = true;
}

void closePath(fz_context *, void *arg)
{
    auto *walk = static_cast<Walk *>(arg);
    if (!walk->subpaths.empty())
        walk->subpaths.back().closed = true;
}

void rectTo(fz_context *, void *arg, float x0, float y0, float x1, float y1)
{
    auto *walk = static_cast<Walk *>(arg);
    walk->start(fz_make_point(x0, y0));
    walk->to(fz_make_point(x1, y0));
    walk->to(fz_make_point(x1, y1));
    walk->to(fz_make_point(x0, y1));
    if (!walk->subpaths.empty())
        walk->subpaths.back().closed = true;
}

void walk(fz_context *ctx, const fz_path *path, Walk &into)
{
    // The null entries are optional; MuPDF passes those curve forms to curveTo instead.
    static const fz_path_walker walker{moveTo, lineTo, curveTo, closePath, nullptr, nullptr, nullptr, rectTo};
    fz_walk_path(ctx, path, &walker, &into);
    if (into.failed)
        fz_throw(ctx, FZ_ERROR_MEMORY, "out of memory");
}

// Also true for two points that nearly coincide, so noteStroke tests for those separately.
bool alongAxis(fz_point a, fz_point b)
{
    return std::fabs(a.x - b.x) < kStraight || std::fabs(a.y - b.y) < kStraight;
}

} // namespace

void PathRulings::add(fz_context *ctx, fz_rect area)
{
    bool failed = false;
    try {
        m_areas.push_back(area);
    } catch (const std::bad_alloc &) {
        failed = true;
    }
    // Thrown outside the handler, because fz_throw jumps away and would leave the caught exception
    // unfinished.
    if (failed)
        fz_throw(ctx, FZ_ERROR_MEMORY, "out of memory");
}

void PathRulings::noteStroke(fz_context *ctx, const fz_path *path, const fz_stroke_state *stroke,
                             fz_matrix ctm)
{
    // The floor of 0.1 gives a zero-width hairline some thickness; a 1 wide line under a matrix
    // scaling by 2 counts as 2.
    const float width = std::max(stroke ? stroke->linewidth : 1.0f, 0.1f) * fz_matrix_expansion(ctm);
    if (width > kThin)
        return;
    Walk segments{ctm, {}, false};
    walk(ctx, path, segments);
    for (const Subpath &subpath : segments.subpaths) {
        if (subpath.curved)
            continue;
        const std::size_t n = subpath.points.size();
        // Four points give three segments when open and four when closed, the last wrapping to the
        // first point.
        for (std::size_t i = 0; i + 1 < n + (subpath.closed ? 1 : 0); ++i) {
            const fz_point a = subpath.points[i];
            const fz_point b = subpath.points[(i + 1) % n];
            if (!alongAxis(a, b) || (std::fabs(a.x - b.x) < kStraight && std::fabs(a.y - b.y) < kStraight))
                continue;
            fz_rect area = fz_include_point_in_rect(fz_make_rect(a.x, a.y, a.x, a.y), b);
            const float half = width / 2;
            // Thickness is added across the line only: from (10, 100) to (200, 100) at width 2, y
            // runs from 99 to 101.
            if (area.x1 - area.x0 >= area.y1 - area.y0) {
                area.y0 -= half;
                area.y1 += half;
            } else {
                area.x0 -= half;
                area.x1 += half;
            }
            add(ctx, area);
        }
    }
}

void PathRulings::noteFill(fz_context *ctx, const fz_path *path, fz_matrix ctm)
{
    Walk shapes{ctm, {}, false};
    walk(ctx, path, shapes);
    for (Subpath subpath : shapes.subpaths) {
        if (subpath.curved)
            continue;
        std::vector<fz_point> &p = subpath.points;
        // Drops a fifth point that merely returns to the first corner.
        if (p.size() == 5 && std::fabs(p[4].x - p[0].x) < kStraight && std::fabs(p[4].y - p[0].y) < kStraight)
            p.pop_back();
        if (p.size() != 4)
            continue;
        bool rectangular = true;
        for (std::size_t i = 0; i < 4; ++i)
            rectangular = rectangular && alongAxis(p[i], p[(i + 1) % 4]);
        if (!rectangular)
            continue;
        fz_rect area = fz_make_rect(p[0].x, p[0].y, p[0].x, p[0].y);
        for (const fz_point &corner : p)
            area = fz_include_point_in_rect(area, corner);
        const float thick = std::min(area.x1 - area.x0, area.y1 - area.y0);
        const float length = std::max(area.x1 - area.x0, area.y1 - area.y0);
        // A fill 2 thick must be at least 8 long; the floor makes one of no thickness need 0.4.
        if (thick <= kThin && length >= kLong * std::max(thick, 0.1f))
            add(ctx, area);
    }
}

} // namespace platform::detail
