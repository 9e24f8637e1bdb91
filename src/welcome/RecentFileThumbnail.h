// The first page of a recent file, for its card's 96 × 124 box: the file opened off the GUI
// thread, the page rendered by the render service at the screen's pixel ratio.
#pragma once

#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/render/RenderKey.h"

#include <QSizeF>
#include <QUrl>

#include <optional>

// The render size of a page whose crop box is cropBox points, shown with rotation degrees: fitted
// into 192 × 248 (the box at a pixel ratio of 2) with its aspect ratio kept.
QSizeF recentThumbnailSize(const QSizeF &cropBox, int rotation);

// The file's document; none for what is no local regular file, no readable PDF, has no page or
// is locked (a thumbnail asks for no password). Safe off the GUI thread.
std::optional<platform::PdfDocument> openRecentThumbnailDocument(const QUrl &url);

// What the render service is asked for: the first page fitted into the card's box in pixels.
platform::RenderKey recentThumbnailKey(const platform::PdfDocument &document, double devicePixelRatio);
