// The cover of a tab in the toolbar look: the first page fitted into 36 × 44 points at the
// screen's pixel ratio, shown at half that size. At this size the text of a page averages out to a grey
// barely darker than the paper, so the cover's ink is deepened until the page's layout shows; white stays
// white.
#pragma once

#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/render/RenderKey.h"

#include <QImage>

// What the render service is asked for: the first page fitted into the cover's box in pixels.
platform::RenderKey tabCoverKey(const platform::PdfDocument &document, double devicePixelRatio);

// The image with every channel's distance from white stretched so its darkest pixel reaches a
// deep grey; an image already that dark, or one with no ink at all, comes back as it was.
QImage withDeepenedInk(const QImage &image);
