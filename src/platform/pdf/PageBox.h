// A page's boundary read from its page dictionary alone, so it is known without loading the page:
// inherited and defaulted as PDF prescribes (crop falls back to media, the others to crop),
// clipped to the media box, a missing media box read as US Letter. Runs in this thread's MuPDF
// context, under the document's lock. Private to the PDF layer.
#pragma once

#include "platform/pdf/MuContext.h"
#include "platform/pdf/PdfBox.h"

#include <QRectF>

namespace platform::detail {

QRectF pageBox(pdf_obj *page, PdfBox which);

} // namespace platform::detail
