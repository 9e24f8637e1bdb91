// The first page of a recent file, rendered for its card at twice the card's 96 × 124 box. Safe to
// call off the GUI thread; a file that is no readable PDF, or has no page, gives a null image.
#pragma once

#include <QImage>
#include <QSizeF>
#include <QUrl>

// The render size of a page whose crop box is cropBox points, shown with rotation degrees: fitted
// into 192 × 248 with its aspect ratio kept.
QSizeF recentThumbnailSize(const QSizeF &cropBox, int rotation);

// The rendered first page, with a device pixel ratio of 2 so it shows at the card's size; a locked
// PDF gives none.
QImage renderRecentThumbnail(const QUrl &url);
