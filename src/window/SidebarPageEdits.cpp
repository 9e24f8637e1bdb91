#include "window/SidebarPageEdits.h"

#include "document/PdfFileOpening.h"

#include <QFileInfo>

void movePage(platform::PdfDocument &document, int from, int to)
{
    // The same page object comes back: one edit of the page tree, however far it goes.
    document.movePage(from, to);
}

bool insertDroppedPDFs(const QList<QUrl> &urls, platform::PdfDocument &document, int &count)
{
    count = 0;
    for (const QUrl &url : urls) {
        if (!url.isLocalFile() || QFileInfo(url.toLocalFile()).suffix().toLower() != QLatin1String("pdf"))
            continue;
        // Read as the window reads files: only a regular file, once. A locked file shows no page
        // without its password, and a drop asks for none.
        const PdfOpenResult opened = openPdfFile(url);
        const auto *source = std::get_if<OpenedPdfFile>(&opened);
        if (!source)
            continue;
        const int pages = source->document.pageCount();
        for (int i = 0; i < pages; ++i) {
            try {
                document.insertPageCopy(document.pageCount(), source->document, i);
                ++count;
            } catch (const platform::PdfError &) {
                // the page is skipped; the others still come
            }
        }
    }
    return count > 0;
}
