// A ruling a page draws: a stroked straight line along an axis, or a thin filled rectangle (a table's
// cell border, a rule under a heading, an underline). A plain value in page space (points, origin
// bottom-left, y up); area spans the line's drawn width.
#pragma once

#include <QRectF>

namespace platform {

struct PdfRuling {
    QRectF area;

    bool horizontal() const { return area.width() >= area.height(); }

    bool operator==(const PdfRuling &) const = default;
};

} // namespace platform
