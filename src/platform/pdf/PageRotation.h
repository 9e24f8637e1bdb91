// How a page's /Rotate turns it when it is shown. MuPDF, and so the page view and every page
// image, snaps any value to the nearest quarter turn; whatever sizes or turns a page by its
// rotation takes it from here, so that it agrees with what is drawn.
#pragma once

#include <QSizeF>

namespace platform {

// degrees (a page's /Rotate, any integer) as the page is drawn: 0, 90, 180 or 270, the nearest
// quarter turn clockwise (45 turns as 90, 44 as 0, -90 as 270).
int shownRotation(int degrees);

// A box's size with the page turned by degrees (a /Rotate): a quarter turn swaps width and height.
QSizeF turnedSize(const QSizeF &size, int degrees);

} // namespace platform
