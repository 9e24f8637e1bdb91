// The one conversion between a placed signing field as the service stores it and a rectangle in
// page space (points, origin bottom-left, y up), and the clamp that keeps a rectangle inside a
// page box. Pure functions; callers always pass the page's crop box.
#pragma once

#include <QRectF>
#include <QString>

#include <optional>

// The members of a placed field that decide where it lies on its page.
struct PlacedFieldGeometry {
    QRectF rect;                      // as stored: x, y, width, height
    std::optional<QString> unit;      // "RELATIVE" (the default) or points
    std::optional<QString> origin;    // "TOP_LEFT" (the default) or bottom-left
    std::optional<double> pageWidth;  // the page size the field was measured on;
    std::optional<double> pageHeight; // 0 or less counts as absent
};

// The field's rectangle on a page whose box is pageBox. Relative fields scale by the stored page
// size when there is one, else by the box; top-left origins flip against that same height.
QRectF placedFieldPageRect(const PlacedFieldGeometry &field, const QRectF &pageBox);

// rect moved into box, shrunk only where it is larger than the box; both are taken normalized.
QRectF clampRect(const QRectF &rect, const QRectF &box);
