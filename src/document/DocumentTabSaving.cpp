#include "document/DocumentTab.h"

#include "document/DocumentFileWrite.h"
#include "document/FileIdentity.h"
#include "document/FileVersionRecord.h"
#include "document/SaveFolder.h"
#include "pdf/PDFCatalogPatch.h"

#include <QFileDialog>
#include <QFutureWatcher>
#include <QPointer>
#include <QThreadPool>
#include <QUndoStack>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

namespace {

// A write of the tab's document: the bytes checked before they replace the file. MuPDF reads
// what other readers take for a broken file, and nobody looks at the bytes before they replace
// the user's: ones that do not open as the document in any reader fail the write, the file left
// as it was.
DocumentFileWrite writeChecked(const platform::PdfDocument &document, const QString &path,
                               const std::shared_ptr<FileVersionRecord> &record, bool compareFirst)
{
    std::optional<QByteArray> bytes = PDFCatalogPatch::patchedData(document);
    if (bytes && !DocumentFileWrite::opensAsPdf(*bytes, document.pageCount()))
        bytes.reset();
    return DocumentFileWrite::run(bytes, path, record, compareFirst);
}

std::optional<QUrl> chooseWithDialog(const QString &name, const QString &folder)
{
    const QString start = folder.isEmpty() ? name : folder + QLatin1Char('/') + name;
    const QString path =
        QFileDialog::getSaveFileName(nullptr, QString(), start, DocumentTab::tr("PDF-dokument (*.pdf)"));
    if (path.isEmpty())
        return std::nullopt;
    return QUrl::fromLocalFile(path);
}

} // namespace

QCoro::Task<SaveOutcome> DocumentTab::save()
{
    if (m_isSaving || m_isSaveRunning || lockReason())
        co_return SaveOutcome::failed;
    // Ended on every way out, so a save that throws does not block every later save.
    struct RunningFlag {
        QPointer<DocumentTab> tab;
        ~RunningFlag()
        {
            if (tab)
                tab->setSaveRunning(false);
        }
    } running{this};
    setSaveRunning(true);
    co_return co_await runSave();
}

QCoro::Task<SaveOutcome> DocumentTab::runSave()
{
    if (m_url)
        co_return co_await write(*m_url, true);
    co_return co_await saveAs();
}

QCoro::Task<SaveOutcome> DocumentTab::write(QUrl url, bool fallbackToSaveAs)
{
    // The in-place write is the one that may meet another program's version of the file.
    co_return co_await writeTo(url, fallbackToSaveAs, fallbackToSaveAs);
}

QCoro::Task<SaveOutcome> DocumentTab::writeTo(QUrl url, bool fallbackToSaveAs, bool compareFirst)
{
    QPointer<DocumentTab> self(this);
    // "Saving" covers the write alone, and ends also when taking the bytes or the write throws.
    struct SavingFlag {
        QPointer<DocumentTab> tab;
        void end()
        {
            if (tab)
                tab->setSaving(false);
            tab = nullptr;
        }
        ~SavingFlag() { end(); }
    } saving{this};
    setSaving(true);
    const QString path = url.isLocalFile() ? url.toLocalFile() : QString();
    const ContentMark mark = contentMark();
    // The writer turns the document into bytes under the document's lock, so the GUI thread stays
    // free meanwhile: while "saving", edits are refused (or wait, when already committed) and views
    // read nothing of the document, so nothing on the GUI thread waits for the lock.
    // The future is named: GCC 12 destroys a capturing lambda written inside a co_await expression
    // twice, which freed the captured path while the coroutine still held it.
    QFuture<DocumentFileWrite> writing =
        QtConcurrent::run(m_writer, [document = m_document, path, record = recordFor(url), compareFirst] {
            return writeChecked(document, path, record, compareFirst);
        });
    const DocumentFileWrite result = co_await writing;
    if (!self)
        co_return SaveOutcome::failed;
    saving.end();
    const QString name = url.fileName();

    switch (result.outcome) {
    case DocumentFileWrite::Outcome::written:
        // An edit made while the file was written is not in it: the tab stays modified then.
        if (stillHolds(mark))
            setModified(false);
        co_return SaveOutcome::saved;
    case DocumentFileWrite::Outcome::fileChanged: {
        const ChangedFileAnswer answer =
            co_await (m_changedFileQuestion ? m_changedFileQuestion : askAboutChangedFile)(name);
        if (!self)
            co_return SaveOutcome::failed;
        if (answer == ChangedFileAnswer::overwrite)
            co_return co_await writeTo(url, fallbackToSaveAs, false);
        if (answer == ChangedFileAnswer::saveAs)
            co_await saveAs();
        // The tab's own file keeps the other program's version.
        co_return SaveOutcome::cancelled;
    }
    case DocumentFileWrite::Outcome::failed:
        co_await saveFailureReporter()(name, result.failureReason);
        if (self && fallbackToSaveAs)
            co_await saveAs();
        co_return SaveOutcome::failed;
    }
    co_return SaveOutcome::failed;
}

DocumentTab::SaveFailureReporter DocumentTab::saveFailureReporter() const
{
    if (m_saveFailureReporter)
        return m_saveFailureReporter;
    return [](const QString &fileName, const QString &reason) { return tellSaveFailed(fileName, reason); };
}

QFuture<bool> DocumentTab::writeInBackground(const platform::PdfDocument &document, const QString &path)
{
    const std::shared_ptr<FileVersionRecord> record =
        path.isEmpty() ? nullptr : recordFor(QUrl::fromLocalFile(path));
    QFuture<bool> written = QtConcurrent::run(m_writer, [document, path, record] {
        return writeChecked(document, path, record, true).outcome == DocumentFileWrite::Outcome::written;
    });
    countAsWriting(written);
    return written;
}

QFuture<DocumentFileWrite> DocumentTab::writeFileInBackground(const platform::PdfDocument &document,
                                                              const QString &path)
{
    const std::shared_ptr<FileVersionRecord> record =
        path.isEmpty() ? nullptr : recordFor(QUrl::fromLocalFile(path));
    QFuture<DocumentFileWrite> written = QtConcurrent::run(
        m_writer, [document, path, record] { return writeChecked(document, path, record, true); });
    countAsWriting(written);
    return written;
}

QFuture<void> DocumentTab::readInBackground(std::function<void()> read)
{
    QFuture<void> done = QtConcurrent::run(m_writer, std::move(read));
    countAsWriting(done);
    return done;
}

template <typename T> void DocumentTab::countAsWriting(const QFuture<T> &future)
{
    ++m_backgroundWrites;
    noteWriting(m_backgroundWrites > 1 || m_isSaving);
    auto *watcher = new QFutureWatcher<T>(this);
    connect(watcher, &QFutureWatcher<T>::finished, this, [this, watcher] {
        watcher->deleteLater();
        --m_backgroundWrites;
        noteWriting(true);
    });
    watcher->setFuture(future);
}

std::shared_ptr<FileVersionRecord> DocumentTab::recordFor(const QUrl &url) const
{
    return m_url && isSameLocalFile(url, *m_url) ? m_fileVersion : nullptr;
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

QCoro::Task<SaveOutcome> DocumentTab::saveAs()
{
    if (m_isSaving)
        co_return SaveOutcome::failed;
    const QString folder = saveFolderFor(userFileURL());
    const std::optional<QUrl> chosen =
        (m_chooser ? m_chooser : chooseWithDialog)(suggestedSaveName(), folder);
    if (!chosen)
        co_return SaveOutcome::cancelled;
    co_return co_await write(*chosen, false);
}

QString DocumentTab::suggestedSaveName() const
{
    if (const std::optional<QUrl> file = userFileURL())
        return file->fileName();
    return m_title.endsWith(QLatin1String(".pdf")) ? m_title : m_title + QLatin1String(".pdf");
}
