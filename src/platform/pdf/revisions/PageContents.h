// A page's content as the renderer takes it: its /Contents streams joined as MuPDF joins them and
// read by MuPDF's own content parser (ContentReading), never by a tokenizer of ours. Two pages
// that read alike show the same, however /Contents is cut into streams or each stream compressed.
// Private to src/platform/.
#pragma once

#include "platform/pdf/mu/MuContext.h"

#include <QtGlobal>

#include <optional>
#include <vector>

namespace platform::detail {

class RevisionSide;

class PageContents {
public:
    // One side's page: its dictionary, its /Contents value as found and the streams it names.
    struct Page {
        const RevisionSide &side;
        pdf_obj *dictionary;
        pdf_obj *contents;
        const std::vector<pdf_obj *> &streams;
    };

    // The content streams of a page's /Contents value as found (one stream, or an array of
    // them), in order; none without one; no list when it is something else or an element is
    // no stream.
    static std::optional<std::vector<pdf_obj *>> streams(const RevisionSide &side, pdf_obj *contents);

    // Whether the two pages' content reads alike. Each stream is first decoded by itself: one
    // that cannot be opened or read to its end, that decodes to more than streamBytes, or all of
    // them and both readings together past bytesLeft (which this lowers), gives no. Throws
    // PdfError as RevisionSide does.
    static bool sameReading(const Page &a, const Page &b, qint64 streamBytes, qint64 &bytesLeft);
};

} // namespace platform::detail
