#include "pagetools/ContentEditorCommit.h"

#include "document/DocumentTab.h"

#include <QFutureWatcher>

ContentEditorCommitResult commitLineReplacement(DocumentTab &tab, const platform::PdfDocument &edited,
                                                const QUrl &url)
{
    if (!tab.document().isSameDocument(edited))
        return {};
    const QString path = url.isLocalFile() ? url.toLocalFile() : QString();
    QFuture<bool> written = tab.writeInBackground(tab.document(), path);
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
