// PDF bytes opened with MuPDF alone, in this thread's context of the PDF layer: for fixtures and
// for readings that must not go through the layer.
#pragma once

#include "platform/pdf/mu/MuHandles.h"

#include <QByteArray>

namespace testsupport {

// pdf must outlive the document (MuPDF reads the bytes in place); throws platform::PdfError when
// MuPDF cannot open them.
platform::mu::Owned<pdf_document> openWithMupdf(const QByteArray &pdf);

} // namespace testsupport
