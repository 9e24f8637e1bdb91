#include "app/PdfFileOpening.h"

#include <QFileInfo>

std::optional<platform::PdfDocument> openPdfFile(const QUrl &url)
{
    if (!url.isLocalFile() || !QFileInfo(url.toLocalFile()).isFile())
        return std::nullopt;
    try {
        platform::PdfDocument document = platform::PdfDocument::fromFile(url.toLocalFile());
        if (document.needsPassword())
            return std::nullopt;
        return document;
    } catch (const platform::PdfError &) {
        return std::nullopt;
    }
}
