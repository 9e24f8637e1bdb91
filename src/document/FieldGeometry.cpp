/*
 * Turns a stored field rectangle into page space in three steps: scale by unit, flip by origin,
 * then shift by the page box's corner.
 */
#include "document/FieldGeometry.h"

#include <algorithm>

namespace {

double sizeOr(const std::optional<double> &stored, double fallback)
{
    return stored && *stored > 0 ? *stored : fallback;
}

} // namespace

// For example, (0.1, 0.2, 0.3, 0.05) without unit, origin or page size, in a 600 x 800 box at (0,
// 0), becomes 180 wide and 40 high at x 60, and y is 800 - 160 - 40 = 600.
QRectF placedFieldPageRect(const PlacedFieldGeometry &field, const QRectF &pageBox)
{
    const double referenceWidth = sizeOr(field.pageWidth, pageBox.width());
    const double referenceHeight = sizeOr(field.pageHeight, pageBox.height());
    // Unit and origin are open vocabularies compared exactly; anything unknown means points and
    // bottom-left.
    const bool relative = field.unit.value_or(QStringLiteral("RELATIVE")) == QLatin1String("RELATIVE");
    const double sx = relative ? referenceWidth : 1.0;
    const double sy = relative ? referenceHeight : 1.0;
    const double width = field.rect.width() * sx;
    const double height = field.rect.height() * sy;
    double y = field.rect.y() * sy;
    if (field.origin.value_or(QStringLiteral("TOP_LEFT")) == QLatin1String("TOP_LEFT"))
        y = referenceHeight - y - height;
    return QRectF(pageBox.x() + field.rect.x() * sx, pageBox.y() + y, width, height);
}

QRectF clampRect(const QRectF &rect, const QRectF &box)
{
    const QRectF r = rect.normalized();
    const QRectF b = box.normalized();
    // Sizes are cut first, so the highest allowed corner is never below the lowest. With a box
    // from 0 to 600, a rectangle at 550 of width 100 moves to 500.
    const double width = std::min(b.width(), r.width());
    const double height = std::min(b.height(), r.height());
    // In page space QRectF's left/top are the minimum x and y, right/bottom the maximum.
    const double x = std::min(b.right() - width, std::max(r.left(), b.left()));
    const double y = std::min(b.bottom() - height, std::max(r.top(), b.top()));
    return QRectF(x, y, width, height);
}
