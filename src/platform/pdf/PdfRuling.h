// A ruling a page draws: a stroked straight line along an axis, or a thin filled rectangle (a table's
// cell border, a rule under a heading, an underline); or such a line a little off its axis, as a
// page turned a little has them, which a reader of the page's text in its slanted frame reads along
// that frame. A plain value in page space (points, origin bottom-left, y up); area spans the line's
// drawn width.
#pragma once

#include <QLineF>
#include <QRectF>

namespace platform {

struct PdfRuling {
    PdfRuling() = default;
    // A line along an axis.
    PdfRuling(const QRectF &area) : area(area) {}
    PdfRuling(const QRectF &area, const QLineF &leaning, double width, bool alongAxis)
        : area(area), leaning(leaning), width(width), alongAxis(alongAxis)
    {
    }

    QRectF area;
    // A line off its axis at all: its middle from end to end, and its drawn width; area bounds it.
    // Null for a line exactly along an axis. alongAxis: it reads along its axis all the same (within
    // half a point of it), area spanning it so.
    QLineF leaning;
    double width = 0;
    bool alongAxis = true;

    bool horizontal() const { return area.width() >= area.height(); }

    bool operator==(const PdfRuling &) const = default;
};

} // namespace platform
