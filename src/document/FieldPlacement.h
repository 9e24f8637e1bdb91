// What placing a field on a page writes into it, shared by every way a field is put down (a click
// or drag, a move or resize, a suggestion): the rectangle clamped into the page's crop box and
// stored in points from the box's lower-left corner, with the box's size and the page's rotation.
#pragma once

#include "service/PlacedField.h"

#include <QRectF>

#include <optional>

// A new required input field of the type with a fresh lower-case id, for the party's service id
// (absent while the party has none). Its place is written by placeFieldOnPage.
PlacedField newPlacedField(const PlacedFieldInputType &type, const std::optional<QString> &partyServerID);

// Rewrites page (index + 1), rect, unit ("POINTS"), origin ("BOTTOM_LEFT"), page size and
// rotation; every other member stays.
void placeFieldOnPage(PlacedField &field, int pageIndex, const QRectF &pageRect, const QRectF &cropBox,
                      int rotation);

// Degrees brought into 0 … 359: -90 is 270, 450 is 90.
int normalizedRotation(int degrees);

// The field's rectangle in page space against the crop box of its page.
QRectF fieldPageRect(const PlacedField &field, const QRectF &cropBox);
