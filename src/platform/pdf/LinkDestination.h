// Reading where a link leads inside its document, from the PDF objects themselves: explicit
// destination arrays, names (DestinationNames.h), GoTo actions. The
// coordinates come out in the target page's space as the destination writes them, and one the
// destination leaves null stays unset (MuPDF's own reading loses such partial destinations).
// Private to the PDF layer.
#pragma once

#include "platform/pdf/DestinationNames.h"
#include "platform/pdf/PdfDestination.h"
#include "platform/pdf/mu/MuContext.h"

#include <optional>

namespace platform::detail {

struct DocumentData;

// The page and view that dest names, read in the target page's space; nullopt when it names no
// page of the document. Under the document's lock; throws PdfError for an unreadable object.
std::optional<PdfDestination> readDestination(DocumentData &document, pdf_obj *dest);

} // namespace platform::detail
