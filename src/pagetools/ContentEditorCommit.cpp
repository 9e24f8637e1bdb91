#include "pagetools/ContentEditorCommit.h"

#include "app/DocumentTab.h"
#include "platform/PdfError.h"

#include <QFutureWatcher>

ContentEditorCommitResult commitLineReplacement(DocumentTab &tab, const QByteArray &bytes, const QUrl &url)
{
    std::optional<platform::PdfDocument> document;
    try {
        document = platform::PdfDocument::fromData(bytes);
    } catch (const platform::PdfError &) {
        // Nothing is written either: bytes that do not open must not replace the user's file.
        return {};
    }
    tab.setDocument(*document);
    tab.setModified(true);

    const QString path = url.isLocalFile() ? url.toLocalFile() : QString();
    QFuture<bool> written = tab.writeInBackground(bytes, path);
    // The watcher lives on the tab's thread, so the document handle is released there. An edit made
    // while the file was written (a page edit, an annotation, another document) is not in the file:
    // then the tab stays modified.
    auto *watcher = new QFutureWatcher<bool>(&tab);
    QObject::connect(watcher, &QFutureWatcher<bool>::finished, &tab,
                     [watcher, &tab, mark = tab.contentMark()] {
                         watcher->deleteLater();
                         if (watcher->result() && tab.stillHolds(mark))
                             tab.setModified(false);
                     });
    watcher->setFuture(written);
    return {true, written};
}
