// Small images of a document's first page for cards and tabs: the page as shown (rotation
// applied), fitted into a box of points with its aspect ratio kept. Safe off the GUI thread; the
// PDF layer serialises every use of the document.
#pragma once

#include "platform/PdfDocument.h"

#include <QImage>
#include <QSizeF>

// The size of a page whose crop box is cropBox points, shown with rotation degrees, fitted into
// bounds; empty for an empty box.
QSizeF fittedThumbnailSize(const QSizeF &cropBox, int rotation, const QSizeF &bounds);

// The first page fitted into bounds points, rendered at devicePixelRatio and carrying it; a null
// image when the document has no page or the page cannot be drawn.
QImage renderFirstPageThumbnail(const platform::PdfDocument &document, const QSizeF &bounds,
                                double devicePixelRatio);
