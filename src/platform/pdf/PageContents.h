// A page's content as a reader takes it: the tokens its content streams give, read in order, the
// end of one stream ending the token it is in (readers read the streams as one, with white space
// between them). Two pages with the same tokens show the same, however /Contents is cut into
// streams or each stream compressed. Private to src/platform/.
#pragma once

#include "platform/pdf/MuContext.h"

#include <QtGlobal>

#include <optional>
#include <vector>

namespace platform::detail {

class RevisionSide;

class PageContents {
public:
    // The content streams of a page's /Contents value as found (one stream, or an array of
    // them), in order; none without one; no list when it is something else or an element is
    // no stream.
    static std::optional<std::vector<pdf_obj *>> streams(const RevisionSide &side, pdf_obj *contents);

    // Whether the two lists of streams give the same tokens. Each side decodes one stream at a
    // time; a stream decoding to more than streamBytes, or all of them together to more than
    // bytesLeft (which this lowers), or one that cannot be decoded, gives no. Throws PdfError as
    // RevisionSide does.
    static bool sameTokens(const RevisionSide &sideA, const std::vector<pdf_obj *> &streamsA,
                           const RevisionSide &sideB, const std::vector<pdf_obj *> &streamsB,
                           qint64 streamBytes, qint64 &bytesLeft);
};

} // namespace platform::detail
