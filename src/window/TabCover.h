// The cover of a tab in the toolbar look: the first page in 36 × 44 pixels, shown at half that
// size. At this size the text of a page averages out to a grey barely darker than the paper, so
// the cover's ink is deepened until the page's layout shows; white stays white.
#pragma once

#include "platform/pdf/PdfDocument.h"

#include <QImage>

// Null for a document without pages or a page that cannot be drawn. Safe off the GUI thread.
QImage renderTabCover(const platform::PdfDocument &document);

// The image with every channel's distance from white stretched so its darkest pixel reaches a
// deep grey; an image already that dark, or one with no ink at all, comes back as it was.
QImage withDeepenedInk(const QImage &image);
