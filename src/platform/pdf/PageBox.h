// A page's boundary and turn read from its page dictionary alone, so they are known without
// loading the page: inherited and defaulted as PDF prescribes (crop falls back to media, the others
// to crop), clipped to the media box, a missing media box read as US Letter. Runs in this thread's
// MuPDF context, under the document's lock. Private to the PDF layer.
#pragma once

#include "platform/pdf/PdfBox.h"
#include "platform/pdf/mu/MuContext.h"

#include <QRectF>
#include <QSizeF>

namespace platform::detail {

QRectF pageBox(pdf_obj *page, PdfBox which);
// The page's /Rotate, inherited from the page tree when the page has none, as it is drawn
// (shownRotation).
int pageRotation(pdf_obj *page);
// The box's size as the page is shown: turned by pageRotation.
QSizeF pageDisplaySize(pdf_obj *page, PdfBox which);

} // namespace platform::detail
