// Where a link's destination puts the view on its page as the page is shown (crop box, turned):
// the top-left corner of the area it names, in points from the shown page's top-left corner.
// The destination is read in page space: a coordinate it leaves null takes the view's own (the
// page-space point at the view's top-left corner), and the area's corner is then mapped through
// the page's shown transform, so on a page turned a quarter the destination's top says how far
// across the page it lies and its left how far down. Kept within the page, so a destination past
// an edge never shows the next page. A plain value.
#pragma once

#include "platform/pdf/PageGeometry.h"
#include "platform/pdf/PdfDestination.h"

#include <QPointF>

namespace platform {

struct ShownDestination {
    double left = 0;
    double top = 0;

    // kept: the page-space point the view's top-left corner shows now, for null coordinates.
    static ShownDestination of(const PageGeometry &geometry, const PdfDestination &destination, QPointF kept);

    bool operator==(const ShownDestination &) const = default;
};

} // namespace platform
