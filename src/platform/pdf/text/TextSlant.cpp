#include "platform/pdf/text/TextSlant.h"

#include "platform/pdf/text/PageTextTuning.h"

#include <algorithm>
#include <cmath>

namespace platform {

using namespace textTuning;

double TextSlant::common(std::vector<double> angles, std::size_t straight)
{
    const std::size_t all = angles.size() + straight;
    if (angles.empty())
        return 0;
    // The median of all, the straight ones at 0: the leaning ones below 0 and above it placed
    // round them.
    std::sort(angles.begin(), angles.end());
    const std::size_t below =
        std::size_t(std::lower_bound(angles.begin(), angles.end(), 0.0) - angles.begin());
    const std::size_t middle = all / 2;
    double median = 0;
    if (middle < below)
        median = angles[middle];
    else if (middle >= below + straight)
        median = angles[middle - straight];
    return std::abs(median) < kLeastSlantDegrees * M_PI / 180 ? 0 : median;
}

double TextSlant::of(QPointF direction, int quarterTurns)
{
    const double angle = std::atan2(direction.y(), direction.x()) - quarterTurns * M_PI / 2;
    return std::remainder(angle, 2 * M_PI);
}

namespace {

// Past a word's gap (in sizes) the next piece is a cell of its own; past a row's reach, or further
// off across the line, it is on another line. A step under kSlantLevel of the size is a position's
// rounding.
bool sameLine(const TextSlant::Upright &last, const TextSlant::Upright &g, double reach)
{
    const double size = std::max(g.size, last.size);
    const double gap = g.left - last.right;
    return gap > -kSlantOverlap * size && gap < reach * size &&
           std::abs(g.size - last.size) <= kSlantSameSize * size &&
           std::abs(g.baseline - last.baseline) < kSlantOffLine * size;
}

bool level(const TextSlant::Upright &last, const TextSlant::Upright &g)
{
    return std::abs(g.baseline - last.baseline) <= kSlantLevel * std::max(g.size, last.size);
}

} // namespace

bool TextSlant::samePiece(const Upright &last, const Upright &g)
{
    return sameLine(last, g, kSlantWordGap) && level(last, g);
}

double TextSlant::ofBaselines(const std::vector<Upright> &glyphs)
{
    const double most = kMostBaselineDegrees * M_PI / 180;
    std::vector<double> steps;
    std::vector<std::pair<double, double>> rises; // each step's rise and run
    std::size_t straight = 0;
    const Upright *start = nullptr, *last = nullptr;
    for (const Upright &g : glyphs) {
        // The cells of a row are joins too: a table's rows are as turned as its words.
        if (last && sameLine(*last, g, kRowReach)) {
            if (level(*last, g)) {
                if (g.left - last->right > kSlantWordSpace * g.size)
                    ++straight;
                last = &g;
                continue;
            }
            const double rise = g.baseline - start->baseline, run = g.left - start->left;
            const double angle = std::atan2(rise, run);
            // Steeper, the next piece is a superscript or under the last: it tells nothing.
            if (run > 0 && std::abs(angle) <= most) {
                steps.push_back(angle);
                rises.emplace_back(rise, run);
            }
        }
        start = last = &g;
    }
    const std::size_t joins = rises.size() + straight;
    const double median = common(std::move(steps), straight);
    if (median == 0)
        return 0;
    // The slope of the steps that share it, over all their runs: a long step's rounding weighs less.
    std::size_t shared = 0;
    double rise = 0, run = 0;
    for (const auto &[r, x] : rises) {
        if (std::abs(std::atan2(r, x) - median) > kSharedDegrees * M_PI / 180)
            continue;
        ++shared;
        rise += r;
        run += x;
    }
    return shared >= kFewestShared && 2 * shared > joins ? std::atan2(rise, run) : 0;
}

TextSlant::TextSlant(double slant) : m_angle(slant), m_cos(std::cos(slant)), m_sin(std::sin(slant)) {}

QPointF TextSlant::toFrame(QPointF p) const
{
    return {m_cos * p.x() + m_sin * p.y(), -m_sin * p.x() + m_cos * p.y()};
}

QPointF TextSlant::fromFrame(QPointF p) const
{
    return {m_cos * p.x() - m_sin * p.y(), m_sin * p.x() + m_cos * p.y()};
}

QRectF TextSlant::boxInFrame(const QRectF &bounds, double lean) const
{
    // The bounds of a box w wide and h high turned by a: w·cos a + h·sin a wide, w·sin a + h·cos a
    // high (a under a quarter turn).
    const double c = std::cos(std::abs(lean)), s = std::sin(std::abs(lean));
    const double det = c * c - s * s;
    const double width = std::max(0.0, (bounds.width() * c - bounds.height() * s) / det);
    const double height = std::max(0.0, (bounds.height() * c - bounds.width() * s) / det);
    // Turned by what it leans off this frame.
    const double rest = std::abs(lean - m_angle);
    const double rc = std::cos(rest), rs = std::sin(rest);
    const double wide = width * rc + height * rs, high = width * rs + height * rc;
    const QPointF centre = toFrame(bounds.center());
    return QRectF(centre.x() - wide / 2, centre.y() - high / 2, wide, high);
}

namespace {

template <class Map> QRectF boundsOf(const QRectF &box, Map map)
{
    const QPointF corners[] = {map(box.topLeft()), map(box.topRight()), map(box.bottomLeft()),
                               map(box.bottomRight())};
    double minX = corners[0].x(), maxX = minX, minY = corners[0].y(), maxY = minY;
    for (const QPointF &p : corners) {
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
    return QRectF(QPointF(minX, minY), QPointF(maxX, maxY));
}

} // namespace

QRectF TextSlant::boxFromFrame(const QRectF &box) const
{
    return boundsOf(box, [this](QPointF p) { return fromFrame(p); });
}

QRectF TextSlant::boundsInFrame(const QRectF &box) const
{
    return boundsOf(box, [this](QPointF p) { return toFrame(p); });
}

} // namespace platform
