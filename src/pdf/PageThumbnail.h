// Sizes of the small page images for cards, tabs and the page sidebar: the page as shown
// (rotation applied) fitted into a box with its aspect ratio kept. The images themselves come
// from the render service.
#pragma once

#include <QSizeF>

// The size of a page whose crop box is cropBox points, shown with rotation degrees (a /Rotate,
// turned as the page is drawn: platform::shownRotation), fitted into bounds; empty for an empty box.
QSizeF fittedThumbnailSize(const QSizeF &cropBox, int rotation, const QSizeF &bounds);

// Height over width of a page as it is shown, its crop box turned by its rotation
// (PdfDocument::pageDisplaySize); 1.414 when the box has no area.
double pageThumbnailAspect(const QSizeF &shownPage);
