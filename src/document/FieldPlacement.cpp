/*
 * Writes a field's place and reads it back. placeFieldOnPage stores one fixed form, while
 * fieldPageRect accepts whatever unit and origin the field carries; with the same crop box it
 * returns the clamped rectangle.
 */
#include "document/FieldPlacement.h"

#include "document/FieldGeometry.h"

#include <QUuid>

PlacedField newPlacedField(const PlacedFieldInputType &type, const std::optional<QString> &partyServerID)
{
    PlacedField field;
    field.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    field.kind = PlacedFieldKind::input;
    field.inputType = type;
    field.partyId = partyServerID;
    field.required = true;
    return field;
}

void placeFieldOnPage(PlacedField &field, int pageIndex, const QRectF &pageRect, const QRectF &cropBox,
                      int rotation)
{
    const QRectF box = cropBox.normalized();
    const QRectF clamped = clampRect(pageRect, box);
    field.page = pageIndex + 1;
    // Stored relative to the box's corner: in a crop box at (10, 20), a clamped corner at (110,
    // 220) is kept as (100, 200), and fieldPageRect adds the offset again.
    field.rect =
        PlacedField::Rect{clamped.x() - box.x(), clamped.y() - box.y(), clamped.width(), clamped.height()};
    field.unit = PlacedFieldUnit::points;
    field.origin = PlacedFieldOrigin::bottomLeft;
    field.pageWidth = box.width();
    field.pageHeight = box.height();
    field.pageRotation = normalizedRotation(rotation);
}

int normalizedRotation(int degrees)
{
    const int r = degrees % 360;
    // The remainder keeps the sign of degrees: -450 leaves -90, which becomes 270.
    return r < 0 ? r + 360 : r;
}

QRectF fieldPageRect(const PlacedField &field, const QRectF &cropBox)
{
    PlacedFieldGeometry geometry;
    geometry.rect = QRectF(field.rect.x, field.rect.y, field.rect.width, field.rect.height);
    // An unset unit or origin stays absent, so placedFieldPageRect applies its own defaults.
    if (field.unit)
        geometry.unit = field.unit->rawValue();
    if (field.origin)
        geometry.origin = field.origin->rawValue();
    geometry.pageWidth = field.pageWidth;
    geometry.pageHeight = field.pageHeight;
    return placedFieldPageRect(geometry, cropBox);
}
