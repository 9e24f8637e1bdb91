#include "pagetools/ContentEditorCommit.h"

#include "document/DocumentTab.h"
#include "document/SaveMessages.h"

#include <QFutureWatcher>

ContentEditorCommitResult commitLineReplacement(DocumentTab &tab, const platform::PdfDocument &edited,
                                                const QUrl &url)
{
    if (!tab.document().isSameDocument(edited))
        return {};
    const QString path = url.isLocalFile() ? url.toLocalFile() : QString();
    QFuture<DocumentFileWrite> written = tab.writeFileInBackground(tab.document(), path);
    // The watcher lives on the tab's thread, so the document handle is released there. An edit made
    // while the file was written (a page edit, an annotation, another document) is not in the file:
    // then the tab stays modified.
    auto *watcher = new QFutureWatcher<DocumentFileWrite>(&tab);
    QObject::connect(watcher, &QFutureWatcher<DocumentFileWrite>::finished, &tab,
                     [watcher, &tab, mark = tab.contentMark()] {
                         watcher->deleteLater();
                         if (watcher->result().outcome == DocumentFileWrite::Outcome::written &&
                             tab.stillHolds(mark))
                             tab.setModified(false);
                     });
    watcher->setFuture(written);
    return {true, written};
}

std::optional<QString> commitFailureText(const DocumentFileWrite &write, const QUrl &url)
{
    const QString name = url.fileName();
    switch (write.outcome) {
    case DocumentFileWrite::Outcome::written:
        return std::nullopt;
    case DocumentFileWrite::Outcome::fileChanged:
        return fileChangedText(name);
    case DocumentFileWrite::Outcome::failed:
        break;
    }
    return saveFailedText(name, write.failureReason);
}
