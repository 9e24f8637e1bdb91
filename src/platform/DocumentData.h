// The shared state behind a PdfDocument and its pages: the MuPDF document and the bytes it was
// opened from, which must outlive it. Private to src/platform/.
#pragma once

#include "platform/MuHandles.h"

#include <QByteArray>

namespace platform::detail {

struct DocumentData {
    QByteArray bytes; // fz_open_memory does not copy: kept for the document's whole life
    mu::Owned<pdf_document> doc;
};

} // namespace platform::detail
