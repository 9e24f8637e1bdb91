// MuPDF 1.21 states an AES-encrypted stream of no bytes as 32 bytes long and writes none of them,
// which other readers take for a broken file. Private to the PDF layer; under the document's lock.
#pragma once

#include "platform/pdf/mu/MuContext.h"

namespace platform::detail {

// Every stream of doc without bytes gets those of nothing compressed, which decode to nothing as
// before: what an encrypted write needs.
void fillEmptyStreams(pdf_document *doc);

} // namespace platform::detail
