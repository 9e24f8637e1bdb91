// Where a page's links lead: its link annotations read from the page's objects, targets inside
// the document resolved (LinkDestination).
#pragma once

#include "platform/pdf/PdfPage.h"
#include "platform/pdf/links/PdfLink.h"

#include <vector>

namespace platform {

// The page's link areas in /Annots order, targets inside the document resolved.
std::vector<PdfLink> links(const PdfPage &page);

} // namespace platform
