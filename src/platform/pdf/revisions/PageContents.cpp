/*
 * Compares two pages by what MuPDF's content parser reads from them. streams() lists the streams
 * of a /Contents value, and sameReading() decodes each one as a check before the page is read as a
 * whole. One budget, bytesLeft, runs through both pages, so the second has only what the first
 * left over.
 */
#include "platform/pdf/revisions/PageContents.h"

#include "platform/pdf/revisions/RevisionSide.h"

#include <QByteArray>

#include <algorithm>

namespace platform::detail {

namespace {

using Type = RevisionSide::Type;

// The page's reading, once every stream is known to decode whole within the limits: MuPDF leaves
// out a stream of /Contents it cannot open, which would read as if it were empty.
std::optional<QByteArray> readingOf(const PageContents::Page &page, qint64 streamBytes, qint64 &bytesLeft)
{
    for (pdf_obj *stream : page.streams) {
        // With streamBytes 100 and 30 bytes left the limit is 30; an overspent budget gives 0, not
        // a negative limit.
        const std::optional<QByteArray> data =
            page.side.decoded(stream, std::min(streamBytes, std::max<qint64>(bytesLeft, 0)));
        if (!data)
            return std::nullopt;
        bytesLeft -= data->size();
    }
    std::optional<QByteArray> reading = page.side.contentReading(page.dictionary, page.contents, bytesLeft);
    if (reading)
        bytesLeft -= reading->size();
    return reading;
}

} // namespace

std::optional<std::vector<pdf_obj *>> PageContents::streams(const RevisionSide &side, pdf_obj *contents)
{
    if (!contents)
        return std::vector<pdf_obj *>{};
    const RevisionSide::Value value = side.value(contents);
    // The reference is kept, not the resolved object, because decoded() opens the stream through
    // it.
    if (value.type == Type::stream)
        return std::vector<pdf_obj *>{value.reference};
    if (value.type != Type::array)
        return std::nullopt;
    std::vector<pdf_obj *> streams;
    for (pdf_obj *element : side.elements(value.object)) {
        const RevisionSide::Value stream = side.value(element);
        if (stream.type != Type::stream)
            return std::nullopt;
        streams.push_back(stream.reference);
    }
    return streams;
}

bool PageContents::sameReading(const Page &a, const Page &b, qint64 streamBytes, qint64 &bytesLeft)
{
    const std::optional<QByteArray> readingA = readingOf(a, streamBytes, bytesLeft);
    if (!readingA)
        return false;
    const std::optional<QByteArray> readingB = readingOf(b, streamBytes, bytesLeft);
    // Two pages that both fail to read are not alike: a missing reading gives no before anything
    // is compared.
    return readingB && *readingA == *readingB;
}

} // namespace platform::detail
