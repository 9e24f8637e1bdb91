#include "welcome/RecentFileThumbnail.h"

#include "pdf/PageThumbnail.h"
#include "document/RegularFile.h"

#include <cmath>

QSizeF recentThumbnailSize(const QSizeF &cropBox, int rotation)
{
    return fittedThumbnailSize(cropBox, rotation, {192, 248});
}

std::optional<platform::PdfDocument> openRecentThumbnailDocument(const QUrl &url)
{
    if (!url.isLocalFile())
        return std::nullopt;
    // A FIFO or device at the path would hold the worker thread in MuPDF's open.
    const std::optional<FileStamp> stamp = RegularFile::stampOf(url.toLocalFile());
    if (!stamp || !stamp->isRegularFile)
        return std::nullopt;
    try {
        platform::PdfDocument document = platform::PdfDocument::fromFile(url.toLocalFile());
        // A locked document shows no page without its password, and a thumbnail asks for none.
        if (document.needsPassword() || document.pageCount() == 0)
            return std::nullopt;
        return document;
    } catch (const platform::PdfError &) {
        return std::nullopt;
    }
}

platform::RenderKey recentThumbnailKey(const platform::PdfDocument &document, double devicePixelRatio)
{
    const QSize pixels(int(std::lround(96 * devicePixelRatio)), int(std::lround(124 * devicePixelRatio)));
    return platform::RenderKey::fitted(document.id(), 0, pixels, platform::PdfBox::Crop);
}
