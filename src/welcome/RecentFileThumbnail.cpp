#include "welcome/RecentFileThumbnail.h"

#include "document/RegularFile.h"
#include "pdf/PageThumbnail.h"
#include "platform/pdf/PdfDocument.h"

QSizeF recentThumbnailSize(const QSizeF &cropBox, int rotation)
{
    return fittedThumbnailSize(cropBox, rotation, {192, 248});
}

QImage renderRecentThumbnail(const QUrl &url)
{
    if (!url.isLocalFile())
        return {};
    // A FIFO or device at the path would hold the worker thread in MuPDF's open.
    const std::optional<FileStamp> stamp = RegularFile::stampOf(url.toLocalFile());
    if (!stamp || !stamp->isRegularFile)
        return {};
    try {
        const platform::PdfDocument document = platform::PdfDocument::fromFile(url.toLocalFile());
        // A locked document shows no page without its password, and a thumbnail asks for none.
        if (document.needsPassword())
            return {};
        return renderFirstPageThumbnail(document, {96, 124}, 2);
    } catch (const platform::PdfError &) {
        return {};
    }
}
