/*
 * Picks out the drawn lines of a page from its stroked and filled paths. MuPDF walks a path
 * through callbacks that gather its points, already in device space, into subpaths. Strokes are
 * then judged segment by segment, fills as four-cornered shapes, and whatever is thin and near
 * enough to an axis goes into one growing list. Allocation failures are held in flags and turned
 * into MuPDF errors outside the catch blocks, as the callers are MuPDF's own frames.
 */
#include "platform/pdf/glyphs/PathRulings.h"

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
    bool curved = false;
};

// The state handed to the callbacks as their void pointer. A C++ exception must not pass through
// MuPDF's C frames, so running out of memory only sets failed, which walk checks afterwards.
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
        // Drawing without a move before it begins a subpath at the point itself.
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
    auto *walk = static_cast<Walk *>(arg);
    // Only the end point is kept, without the control points: one curve rules out the whole
    // subpath, so its exact shape does not matter.
    walk->to(fz_make_point(x, y));
    // The list can still be empty here when allocating the subpath has failed.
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
    // Four corners and the closed flag, with no fifth point: noteStroke adds the closing side
    // itself, and noteFill expects four.
    walk->start(fz_make_point(x0, y0));
    walk->to(fz_make_point(x1, y0));
    walk->to(fz_make_point(x1, y1));
    walk->to(fz_make_point(x0, y1));
    if (!walk->subpaths.empty())
        walk->subpaths.back().closed = true;
}

void walk(fz_context *ctx, const fz_path *path, Walk &into)
{
    // The null entries are the shorthand forms of curves, which MuPDF then passes to curveTo, so
    // they mark the subpath as curved too.
    static const fz_path_walker walker{moveTo, lineTo, curveTo, closePath, nullptr, nullptr, nullptr, rectTo};
    fz_walk_path(ctx, path, &walker, &into);
    if (into.failed)
        fz_throw(ctx, FZ_ERROR_MEMORY, "out of memory");
}

bool alongAxis(fz_point a, fz_point b)
{
    // Judged by offset, not angle: a segment from (0, 0) to (100, 0.4) counts as along the axis,
    // one ending at (100, 0.5) does not.
    return std::fabs(a.x - b.x) < kStraight || std::fabs(a.y - b.y) < kStraight;
}

// Within PathRulings::kMostLean of an axis.
bool nearAxis(fz_point a, fz_point b)
{
    const double dx = std::fabs(a.x - b.x), dy = std::fabs(a.y - b.y);
    return std::min(dx, dy) <= std::tan(PathRulings::kMostLean * M_PI / 180) * std::max(dx, dy);
}

// A line from a to b width wide, leaning off its axis.
PathRulings::Ruling leaning(fz_point a, fz_point b, float width)
{
    fz_rect area = fz_include_point_in_rect(fz_make_rect(a.x, a.y, a.x, a.y), b);
    // Half the width is added on all four sides, because a leaning line's thickness reaches out
    // both ways; area bounds the line and is not its shape.
    const float half = width / 2;
    area = fz_make_rect(area.x0 - half, area.y0 - half, area.x1 + half, area.y1 + half);
    return {area, true, a, b, width, false};
}

// A line along its axis as area holds it; if it leans at all, also from a to b, width wide.
PathRulings::Ruling alongAxisWithin(fz_rect area, fz_point a, fz_point b, float width)
{
    // Exact equality is meant: a line within kStraight of the axis but not right on it keeps its
    // ends as well.
    const bool exact = a.x == b.x || a.y == b.y;
    return {area, !exact, a, b, width, true};
}

fz_point middle(fz_point a, fz_point b)
{
    return fz_make_point((a.x + b.x) / 2, (a.y + b.y) / 2);
}

float distance(fz_point a, fz_point b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

} // namespace

void PathRulings::add(fz_context *ctx, const Ruling &ruling)
{
    bool failed = false;
    try {
        m_rulings.push_back(ruling);
    } catch (const std::bad_alloc &) {
        failed = true;
    }
    if (failed)
        fz_throw(ctx, FZ_ERROR_MEMORY, "out of memory");
}

void PathRulings::noteStroke(fz_context *ctx, const fz_path *path, const fz_stroke_state *stroke,
                             fz_matrix ctm)
{
    // Without a stroke state the width is 1. The floor of 0.1 applies before scaling, so a line of
    // width 0 under a scale of 2 counts as 0.2 wide, while a width of 2 becomes 4 and is too
    // thick.
    const float width = std::max(stroke ? stroke->linewidth : 1.0f, 0.1f) * fz_matrix_expansion(ctm);
    if (width > kThin)
        return;
    Walk segments{ctm, {}, false};
    walk(ctx, path, segments);
    for (const Subpath &subpath : segments.subpaths) {
        if (subpath.curved)
            continue;
        const std::size_t n = subpath.points.size();
        // A closed subpath has one segment more, from its last point back to the first: four
        // points give three segments when open and four when closed, the last wrapping round
        // through the modulo.
        for (std::size_t i = 0; i + 1 < n + (subpath.closed ? 1 : 0); ++i) {
            const fz_point a = subpath.points[i];
            const fz_point b = subpath.points[(i + 1) % n];
            // Too short in both directions to have a direction of its own; the closing side of a
            // path already back at its start falls out here.
            if (std::fabs(a.x - b.x) < kStraight && std::fabs(a.y - b.y) < kStraight)
                continue;
            if (!alongAxis(a, b)) {
                if (nearAxis(a, b))
                    add(ctx, leaning(a, b, width));
                continue;
            }
            fz_rect area = fz_include_point_in_rect(fz_make_rect(a.x, a.y, a.x, a.y), b);
            const float half = width / 2;
            // The width is added across the line only, so its ends stay where they were drawn:
            // from (10, 50) to (110, 50) at width 1, the area spans y 49.5 to 50.5 and x still 10
            // to 110.
            if (area.x1 - area.x0 >= area.y1 - area.y0) {
                area.y0 -= half;
                area.y1 += half;
            } else {
                area.x0 -= half;
                area.x1 += half;
            }
            add(ctx, alongAxisWithin(area, a, b, width));
        }
    }
}

void PathRulings::noteFill(fz_context *ctx, const fz_path *path, fz_matrix ctm)
{
    Walk shapes{ctm, {}, false};
    walk(ctx, path, shapes);
    // Taken by value, since a repeated closing point is removed from it below.
    for (Subpath subpath : shapes.subpaths) {
        if (subpath.curved)
            continue;
        std::vector<fz_point> &p = subpath.points;
        // Some paths return to their first corner explicitly; that fifth point is dropped so that
        // both spellings of a rectangle have four.
        if (p.size() == 5 && std::fabs(p[4].x - p[0].x) < kStraight && std::fabs(p[4].y - p[0].y) < kStraight)
            p.pop_back();
        if (p.size() != 4)
            continue;
        bool rectangular = true;
        for (std::size_t i = 0; i < 4; ++i)
            rectangular = rectangular && alongAxis(p[i], p[(i + 1) % 4]);
        // A thin rectangle turned a little: its sides meet square, its long ones near an axis; its
        // middle runs from the middle of one short side to the other's.
        const fz_point side{p[1].x - p[0].x, p[1].y - p[0].y}, next{p[2].x - p[1].x, p[2].y - p[1].y};
        const float a = distance(p[0], p[1]), b = distance(p[1], p[2]);
        // The dot product of two sides is their lengths times the cosine of the angle between
        // them, so a limit of 0.01 allows about half a degree off square. Opposite sides must also
        // match in length.
        const bool square = std::fabs(side.x * next.x + side.y * next.y) <= 0.01f * a * b &&
                            std::fabs(distance(p[2], p[3]) - a) < kStraight &&
                            std::fabs(distance(p[3], p[0]) - b) < kStraight;
        // For corners (0, 0), (100, 0), (100, 2), (0, 2), a is 100 and b is 2, so the short sides
        // are the second and fourth, and the middle runs from (100, 1) to (0, 1).
        const fz_point from = a < b ? middle(p[0], p[1]) : middle(p[1], p[2]);
        const fz_point to = a < b ? middle(p[2], p[3]) : middle(p[3], p[0]);
        if (!rectangular) {
            const float thick = std::min(a, b), length = std::max(a, b);
            // A fill 2 thick must be at least 8 long. The floor of 0.1 asks a length of 0.4 even
            // of a shape with no thickness.
            if (square && thick <= kThin && length >= kLong * std::max(thick, 0.1f) && nearAxis(from, to))
                add(ctx, leaning(from, to, thick));
            continue;
        }
        fz_rect area = fz_make_rect(p[0].x, p[0].y, p[0].x, p[0].y);
        for (const fz_point &corner : p)
            area = fz_include_point_in_rect(area, corner);
        const float thick = std::min(area.x1 - area.x0, area.y1 - area.y0);
        const float length = std::max(area.x1 - area.x0, area.y1 - area.y0);
        // Passing the same point twice makes the ruling count as exact: a shape that is not square
        // has no dependable middle line, so its area alone describes it.
        if (thick <= kThin && length >= kLong * std::max(thick, 0.1f))
            add(ctx, square ? alongAxisWithin(area, from, to, std::min(a, b))
                            : alongAxisWithin(area, from, from, 0));
    }
}

} // namespace platform::detail
