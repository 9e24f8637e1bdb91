// A page's content as MuPDF reads it to draw the page: its /Contents opened and joined as MuPDF
// joins them (one space between streams), read by MuPDF's own content parser with the page's
// resources, and each operator written back by MuPDF's buffer processor, an inline image as the
// pixels MuPDF draws of it, a property list with its keys in order. Two pages that read alike draw
// alike as long as their resources are the same: whatever MuPDF takes the same (100 and 100.0, a
// string written literal or in hex, a comment, the bytes between an inline image's data and its
// EI) reads the same, and a byte of a string, a number or image data that MuPDF takes otherwise
// reads otherwise. Private to src/platform/.
#pragma once

#include "platform/pdf/mu/MuContext.h"

#include <QByteArray>

#include <optional>

namespace platform::detail {

class ContentReading {
public:
    // Under the document's lock, in its context. None when MuPDF reports an error or an
    // incomplete reading, when an inline image has a colour space that can be told by neither
    // MuPDF's device spaces nor a resource name, or when the reading grows past limit bytes.
    // Never throws.
    static std::optional<QByteArray> read(fz_context *ctx, pdf_document *doc, pdf_obj *page,
                                          pdf_obj *contents, qint64 limit);
};

} // namespace platform::detail
