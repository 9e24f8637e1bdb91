// Small images of a document's pages for cards, tabs and the page sidebar: the page as shown (rotation
// applied), fitted into a box of points with its aspect ratio kept. Safe off the GUI thread; the
// PDF layer serialises every use of the document.
#pragma once

#include "platform/pdf/PdfDocument.h"

#include <QImage>
#include <QSizeF>

// The size of a page whose crop box is cropBox points, shown with rotation degrees, fitted into
// bounds; empty for an empty box.
QSizeF fittedThumbnailSize(const QSizeF &cropBox, int rotation, const QSizeF &bounds);

// The first page fitted into bounds points, rendered at devicePixelRatio and carrying it; a null
// image when the document has no page or the page cannot be drawn.
QImage renderFirstPageThumbnail(const platform::PdfDocument &document, const QSizeF &bounds,
                                double devicePixelRatio);

// Height over width of a page's media box; 1.414 when the box has no area.
double pageThumbnailAspect(const QSizeF &mediaBox);

// Page index for a sidebar card thumbWidth points wide: the page as shown fitted into
// 2 × thumbWidth by 2 × thumbWidth × aspect pixels, carrying a device pixel ratio of 2. A null
// image when the page does not exist or cannot be drawn.
QImage renderPageThumbnail(const platform::PdfDocument &document, int index, double thumbWidth);
