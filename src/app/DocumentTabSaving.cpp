/*
 * Writes the document to its file, with the disk work on a worker thread. save() goes to write()
 * with the known URL, or to saveAs() when there is none, and saveAs() comes back to write() with
 * the URL chosen. write() takes the bytes and a mark of the content together, waits for the
 * worker, and clears the modified flag only if the mark still holds. m_isSaving keeps a second
 * save from starting meanwhile.
 */
#include "app/DocumentTab.h"

#include "pdf/PDFCatalogPatch.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QThreadPool>
#include <QUndoStack>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

namespace {

std::optional<QUrl> chooseWithDialog(const QString &name, const QString &folder)
{
    const QString start = folder.isEmpty() ? name : folder + QLatin1Char('/') + name;
    const QString path =
        QFileDialog::getSaveFileName(nullptr, QString(), start, DocumentTab::tr("PDF-dokument (*.pdf)"));
    if (path.isEmpty())
        return std::nullopt;
    return QUrl::fromLocalFile(path);
}

// Replaces the file's contents only once all bytes are on disk.
bool writeFile(const std::optional<QByteArray> &bytes, const QString &path)
{
    // A URL that is not a local file arrives here as an empty path and counts as a failed write.
    if (!bytes || path.isEmpty())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Returning before commit() discards the temporary file, so a short write leaves the old
    // contents in place.
    if (file.write(*bytes) != bytes->size())
        return false;
    return file.commit();
}

} // namespace

QCoro::Task<> DocumentTab::save()
{
    if (m_isSaving || lockReason())
        co_return;
    if (m_url)
        co_await write(*m_url, true);
    else
        co_await saveAs();
}

QCoro::Task<> DocumentTab::write(QUrl url, bool fallbackToSaveAs)
{
    // Set before the first suspension, so that save() and saveAs() return early while the worker
    // runs.
    setSaving(true);
    // Taken here, where the document lives; the worker only writes bytes.
    const std::optional<QByteArray> bytes = PDFCatalogPatch::patchedData(m_document);
    const QString path = url.isLocalFile() ? url.toLocalFile() : QString();
    const ContentMark mark = contentMark();
    // The tab can be deleted while the coroutine waits; its members may be touched afterwards only
    // if this is still set.
    QPointer<DocumentTab> self(this);
    const bool written = co_await writeInBackground(bytes, path);
    if (!self)
        co_return;
    // Cleared before saveAs() below, which returns at once while the flag is set.
    setSaving(false);
    // An edit made while the file was written is not in it: the tab stays modified then.
    if (written && stillHolds(mark))
        setModified(false);
    else if (fallbackToSaveAs)
        co_await saveAs();
}

QFuture<bool> DocumentTab::writeInBackground(std::optional<QByteArray> bytes, const QString &path)
{
    return QtConcurrent::run(m_writer, writeFile, std::move(bytes), path);
}

DocumentTab::ContentMark DocumentTab::contentMark() const
{
    return {m_document, m_pageRevision, m_undoStack->index()};
}

bool DocumentTab::stillHolds(const ContentMark &mark) const
{
    return m_document.isSameDocument(mark.document) && m_pageRevision == mark.pageRevision &&
           m_undoStack->index() == mark.undoIndex;
}

QCoro::Task<> DocumentTab::saveAs()
{
    if (m_isSaving)
        co_return;
    const QString folder = m_url ? QFileInfo(m_url->toLocalFile()).absolutePath() : QString();
    const std::optional<QUrl> chosen =
        (m_chooser ? m_chooser : chooseWithDialog)(suggestedSaveName(), folder);
    if (!chosen)
        co_return;
    co_await write(*chosen, false);
}

QString DocumentTab::suggestedSaveName() const
{
    if (m_url)
        return m_url->fileName();
    return m_title.endsWith(QLatin1String(".pdf")) ? m_title : m_title + QLatin1String(".pdf");
}
