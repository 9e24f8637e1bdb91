#include "platform/pdf/DocumentData.h"
#include "platform/pdf/PdfDocument.h"

namespace platform {

std::optional<PdfDocument> PdfDocument::twin() const
{
    QByteArray bytes;
    QString path;
    {
        const detail::UseDocument use(*d);
        if (d->revision != 0 || d->lockedAtOpen)
            return std::nullopt;
        bytes = d->bytes;
        path = d->path;
    }
    try {
        if (!bytes.isEmpty())
            return fromData(bytes);
        if (!path.isEmpty())
            return fromFile(path);
    } catch (const PdfError &) {
        // A file gone or changed so that it no longer opens: the document is read alone.
    }
    return std::nullopt;
}

} // namespace platform
