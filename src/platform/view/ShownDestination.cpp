#include "platform/view/ShownDestination.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Where the area begins along one axis of the shown page, which runs as a·x + b·y + c over page
// space: a page turned by quarters feeds each shown axis from one page axis, so one of a and b is
// zero, and the area begins at the page-space edge the axis grows away from. An edge at infinity
// is the page's own.
double shownStart(double a, double b, double c, double extent, const PdfDestination &area)
{
    const bool fromX = std::abs(a) >= std::abs(b);
    const double factor = fromX ? a : b;
    const double edge =
        fromX ? *(factor > 0 ? area.left : area.right) : *(factor > 0 ? area.bottom : area.top);
    const double start = factor * edge + c;
    // A page shown without extent (no factor) has nowhere to go but its corner.
    return std::isnan(start) ? 0.0 : std::clamp(start, 0.0, std::max(0.0, extent));
}

} // namespace

ShownDestination ShownDestination::of(const PageGeometry &geometry, const PdfDestination &destination,
                                      QPointF kept)
{
    PdfDestination area = destination;
    area.left = area.left.value_or(kept.x());
    area.right = area.right.value_or(kept.x());
    area.bottom = area.bottom.value_or(kept.y());
    area.top = area.top.value_or(kept.y());
    const QTransform &t = geometry.toDisplay;
    return ShownDestination{shownStart(t.m11(), t.m21(), t.dx(), geometry.size.width(), area),
                            shownStart(t.m12(), t.m22(), t.dy(), geometry.size.height(), area)};
}

} // namespace platform
