#include "pagetools/ContentEditorCommit.h"

#include "app/DocumentTab.h"
#include "platform/PdfError.h"

#include <QFutureWatcher>
#include <QSaveFile>
#include <QThreadPool>
#include <QUndoStack>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// The old file stays whole when the write fails half-way.
bool writeBytes(const QByteArray &bytes, const QString &path)
{
    if (path.isEmpty())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}

// One writer per tab, so two replacements reach the file in the order they were made.
QThreadPool *writerOf(DocumentTab &tab)
{
    const QString name = QStringLiteral("lineReplacementWriter");
    auto *pool = tab.findChild<QThreadPool *>(name, Qt::FindDirectChildrenOnly);
    if (!pool) {
        pool = new QThreadPool(&tab);
        pool->setObjectName(name);
        pool->setMaxThreadCount(1);
    }
    return pool;
}

} // namespace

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
    QFuture<bool> written = QtConcurrent::run(writerOf(tab), writeBytes, bytes, path);
    // The watcher lives on the tab's thread, so the document handle is released there. An edit made
    // while the file was written (a page edit, an annotation, another document) is not in the file:
    // then the tab stays modified.
    auto *watcher = new QFutureWatcher<bool>(&tab);
    const int revision = tab.pageRevision();
    const int undoIndex = tab.undoStack().index();
    QObject::connect(watcher, &QFutureWatcher<bool>::finished, &tab,
                     [watcher, &tab, committed = *document, revision, undoIndex] {
                         watcher->deleteLater();
                         if (watcher->result() && tab.document().isSameDocument(committed) &&
                             tab.pageRevision() == revision && tab.undoStack().index() == undoIndex)
                             tab.setModified(false);
                     });
    watcher->setFuture(written);
    return {true, written};
}
