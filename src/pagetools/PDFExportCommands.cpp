/*
 * Takes a menu choice through a whole export: a triggered item hands the held document to its
 * action, which starts a flow. The flows are coroutines that meet in runSaveFlow(), which picks
 * the destination, has the document's bytes read in the background and passes them to
 * runInBackground(). That one ties a job to a progress dialog and waits for the worker. The
 * commands, the sheet and the dialogs can be deleted while a flow is suspended, so they are held
 * by QPointer and tested again after a wait.
 */
#include "pagetools/PDFExportCommands.h"

#include "document/SaveFolder.h"
#include "pagetools/ExportProgressDialog.h"
#include "pagetools/PDFTools.h"
#include "pagetools/PDFToolsError.h"
#include "pagetools/ProtectedCopySheet.h"
#include "pagetools/SaveDestination.h"
#include "tasks/NextSignal.h"
#include "tasks/StartTask.h"
#include "widgets/DialogAnchor.h"
#include "widgets/NoticeBox.h"

#include <QAction>
#include <QMenu>
#include <QMimeDatabase>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

namespace {

// The content type the desktop registers for the extension, as a name filter and its preferred
// extension; any file with the extension itself when the desktop knows none.
struct FileType {
    QString filter;
    QString extension;
};

FileType fileTypeFor(const QString &extension)
{
    // Only the extension is matched, so the made-up name x.docx needs no file on disk. A type that
    // is unknown, the default one or without a preferred suffix falls back to a plain pattern such
    // as *.docx.
    const QMimeType type =
        QMimeDatabase().mimeTypeForFile(QStringLiteral("x.") + extension, QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault() || type.preferredSuffix().isEmpty())
        return {QStringLiteral("*.") + extension, extension};
    return {type.filterString(), type.preferredSuffix()};
}

QCoro::Task<> showFailureInAlert(QString message, QString detail)
{
    // The parent window may delete the box while the flow waits for it to close, hence the weak
    // pointer and the test before deleteLater().
    QPointer<NoticeBox> box = new NoticeBox(PDFExportCommands::tr("Export"), message, detail, dialogAnchor());
    box->addOkButton();
    box->open();
    co_await NextSignal(box.data(), &QDialog::finished);
    if (box)
        box->deleteLater();
}

} // namespace

PDFExportCommands::PDFExportCommands(QObject *parent) : QObject(parent)
{
    // In the order of Item: a position here is cast to the enum below and also indexes m_items and
    // m_actions, so they must change together. QT_TR_NOOP only marks the text; tr() translates it
    // when the action is made.
    const char *titles[] = {
        QT_TR_NOOP("Exportera skyddad kopia…"),
        QT_TR_NOOP("Exportera till Word…"),
        QT_TR_NOOP("Exportera till Excel…"),
    };
    for (std::size_t at = 0; at < m_items.size(); ++at) {
        m_items[at] = new QAction(tr(titles[at]), this);
        const Item item = static_cast<Item>(at);
        connect(m_items[at], &QAction::triggered, this, [this, item] { run(item); });
    }
    // One export at a time is what a user starts; a second one waits its turn.
    m_workers.setMaxThreadCount(1);
    refresh();
}

PDFExportCommands::~PDFExportCommands()
{
    // The pool waits for its workers when it goes; cancelled, they stop at their next page.
    for (const QPointer<ExportJob> &job : std::as_const(m_jobs)) {
        if (job)
            job->cancel();
    }
}

void PDFExportCommands::setDocument(const std::optional<platform::PdfDocument> &document,
                                    const std::optional<QUrl> &fileURL, Reader reader)
{
    m_document = document;
    // Without a document the file and the reader are dropped too, so neither is left over from the
    // one before.
    m_fileURL = document ? fileURL : std::nullopt;
    m_reader = document ? std::move(reader) : Reader();
    refresh();
}

void PDFExportCommands::setAction(Item item, Action action)
{
    m_actions[index(item)] = std::move(action);
    refresh();
}

void PDFExportCommands::useExportFlows()
{
    // The actions read m_fileURL when their item is triggered, so they get the file that was set
    // with the document they are handed.
    setAction(Item::protectedCopy, [this](const platform::PdfDocument &document) {
        presentProtectedCopySheet(document, m_fileURL);
    });
    setAction(Item::word, [this](const platform::PdfDocument &document) {
        startTask(saveExport(document, m_fileURL, QStringLiteral("docx"), &PDFTools::exportWord));
    });
    setAction(Item::excel, [this](const platform::PdfDocument &document) {
        startTask(saveExport(document, m_fileURL, QStringLiteral("xlsx"), &PDFTools::exportExcel));
    });
}

void PDFExportCommands::addTo(QMenu *menu) const
{
    for (QAction *item : m_items)
        menu->addAction(item);
}

void PDFExportCommands::refresh()
{
    for (std::size_t at = 0; at < m_items.size(); ++at)
        m_items[at]->setEnabled(m_document.has_value() && bool(m_actions[at]));
}

void PDFExportCommands::run(Item item)
{
    // Copied first: the action may replace the document or the action itself.
    const std::optional<platform::PdfDocument> document = m_document;
    const Action action = m_actions[index(item)];
    if (document && action)
        action(*document);
}

void PDFExportCommands::presentProtectedCopySheet(const platform::PdfDocument &document,
                                                  const std::optional<QUrl> &fileURL)
{
    QWidget *parent = dialogAnchor();
    if (!parent)
        return;
    QPointer<PDFExportCommands> self(this);
    // The callbacks hold the sheet and the commands weakly: either may be gone when they run.
    auto sheetRef = std::make_shared<QPointer<ProtectedCopySheet>>();
    // The sheet takes its callbacks at construction, before there is a pointer to it, so they
    // share a slot that is filled once the sheet exists.
    const auto onCancel = [sheetRef] {
        if (*sheetRef)
            (*sheetRef)->close();
    };
    // Document and file are copied into the callback: the export is of the document the sheet was
    // opened for, even if setDocument() has since been given another.
    const auto onExport = [sheetRef, self, document, fileURL](const QString &password) {
        if (self)
            startTask(self->exportFromSheet(*sheetRef, document, fileURL, password));
    };
    auto *sheet = new ProtectedCopySheet(onCancel, onExport, parent);
    *sheetRef = sheet;
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->open();
}

QCoro::Task<> PDFExportCommands::exportFromSheet(QPointer<ProtectedCopySheet> sheet,
                                                 platform::PdfDocument document, std::optional<QUrl> fileURL,
                                                 QString password)
{
    QCoro::Task<FlowOutcome> saving = saveProtectedCopy(std::move(document), std::move(fileURL), password);
    const FlowOutcome outcome = co_await std::move(saving);
    // Nothing from here on uses the commands, so only the sheet is tested. A cancelled export
    // finishes the sheet just as a written one does; only a failure brings it back.
    if (!sheet)
        co_return;
    if (outcome == FlowOutcome::failed)
        sheet->tryAgain();
    else
        sheet->finish();
}

QCoro::Task<PDFExportCommands::FlowOutcome>
PDFExportCommands::saveProtectedCopy(platform::PdfDocument document, std::optional<QUrl> fileURL,
                                     QString password)
{
    ExportJob::Operation operation = [password](const platform::PdfDocument &copy, const QString &path,
                                                const PDFTools::PageProgress &progress) {
        return PDFTools::exportProtectedCopy(copy, path, password, progress);
    };
    // The final false withholds the page count, so the progress dialog shows its busy bar.
    co_return co_await runSaveFlow(std::move(document), std::move(fileURL), QStringLiteral(" (skyddad)"),
                                   QStringLiteral("pdf"), std::move(operation), false);
}

QCoro::Task<> PDFExportCommands::saveExport(platform::PdfDocument document, std::optional<QUrl> fileURL,
                                            QString extension, ExportJob::Operation operation)
{
    co_await runSaveFlow(std::move(document), std::move(fileURL), QString(), std::move(extension),
                         std::move(operation), true);
}

QString PDFExportCommands::proposedFileName(const std::optional<QUrl> &fileURL, const QString &suffix,
                                            const QString &extension)
{
    QString base;
    if (fileURL) {
        const QString last = fileURL->fileName();
        // Only the last extension goes: rapport.v2.pdf gives rapport.v2, and the protected copy is
        // proposed as rapport.v2 (skyddad).pdf when the type's suffix is pdf. A dot at position 0
        // starts no extension, so a file named .pdf keeps its whole name as the base.
        const qsizetype dot = last.lastIndexOf(u'.');
        base = dot > 0 ? last.left(dot) : last;
    }
    if (base.isEmpty())
        base = tr("Dokument");
    return base + suffix + QLatin1Char('.') + extension;
}

// Arguments are taken by value, since a reference could dangle once the coroutine is suspended. A
// flow that ends while the commands live emits flowFinished() once; if they are gone, it returns
// without touching a member.
QCoro::Task<PDFExportCommands::FlowOutcome>
PDFExportCommands::runSaveFlow(platform::PdfDocument document, std::optional<QUrl> fileURL, QString suffix,
                               QString extension, ExportJob::Operation operation, bool countsPages)
{
    QPointer<PDFExportCommands> self(this);
    // The reader that goes with this document, taken now: another may be set while the user
    // chooses where to save.
    const Reader reader = m_document && m_document->isSameDocument(document) ? m_reader : Reader();
    const FileType type = fileTypeFor(extension);
    const QString folder = saveFolderFor(fileURL);
    const std::optional<QString> path =
        (m_hooks.chooseDestination ? m_hooks.chooseDestination : chooseSaveDestination)(
            proposedFileName(fileURL, suffix, type.extension), folder, type.filter, type.extension);
    if (!self)
        co_return FlowOutcome::cancelled;
    if (!path || path->isEmpty()) {
        emit flowFinished();
        co_return FlowOutcome::cancelled;
    }

    // The bytes are taken off the GUI thread (a large document takes seconds, and a save of it may
    // hold it longer); the export reads its own copy of them. Without the source's encryption: the
    // copy opens on the worker without its password.
    struct Taken {
        QByteArray bytes;
        int pageCount = 0;
        bool failed = false;
    };
    // Shared with the read, so the read has a place to write to whatever becomes of this
    // coroutine.
    const auto taken = std::make_shared<Taken>();
    const std::function<void()> take = [taken, document] {
        // A PdfError is kept as a flag and told after the wait, rather than thrown through the
        // future.
        try {
            platform::PdfWriteOptions options;
            options.encryption = platform::PdfEncryption::None;
            taken->bytes = document.write(options);
            taken->pageCount = document.pageCount();
        } catch (const platform::PdfError &) {
            taken->failed = true;
        }
    };
    // Named before it is awaited (see ARCHITECTURE.md on lambdas in co_await).
    QFuture<void> taking = reader ? reader(take) : QtConcurrent::run(&m_workers, take);
    // The fields of Taken are looked at only after this wait, when the read has ended, so they
    // need no lock.
    co_await taking;
    if (!self)
        co_return FlowOutcome::failed;
    std::optional<QString> failure;
    bool cancelled = false;
    if (taken->failed)
        failure = PDFToolsError::writeFailed().description();
    if (!failure) {
        const ExportJob::Result result = co_await runInBackground(
            std::move(taken->bytes), *path, std::move(operation), countsPages ? taken->pageCount : 0);
        if (!self)
            co_return FlowOutcome::failed;
        if (result.outcome == ExportJob::Outcome::failed)
            failure = result.failure;
        if (result.outcome == ExportJob::Outcome::cancelled)
            cancelled = true;
    }
    if (failure) {
        // A copy of the hook, so that setHooks() during the wait does not replace the function
        // being run.
        const auto show = m_hooks.showFailure ? m_hooks.showFailure : showFailureInAlert;
        co_await show(tr("Det gick inte att exportera"), *failure);
        if (!self)
            co_return FlowOutcome::failed;
    }
    emit flowFinished();
    // A failure goes before a cancel; written is what remains when neither is set.
    co_return failure ? FlowOutcome::failed : cancelled ? FlowOutcome::cancelled : FlowOutcome::written;
}

QCoro::Task<ExportJob::Result> PDFExportCommands::runInBackground(QByteArray bytes, QString path,
                                                                  ExportJob::Operation operation,
                                                                  int pageCount)
{
    QPointer<PDFExportCommands> self(this);
    // Owned here until the worker is done with it.
    std::unique_ptr<ExportJob> job =
        std::make_unique<ExportJob>(std::move(bytes), std::move(path), std::move(operation));
    // Listed so that the destructor can cancel it. The list owns nothing: the job lives in this
    // coroutine's frame until the worker has returned.
    m_jobs.append(job.get());
    auto *dialog = new ExportProgressDialog(pageCount, dialogAnchor());
    QPointer<ExportProgressDialog> progress(dialog);
    connect(job.get(), &ExportJob::pagesDone, dialog, &ExportProgressDialog::setPagesDone);
    ExportJob *running = job.get();
    // Cancelling only sets the job's flag. The wait below still lasts until run() has returned, so
    // the job is not deleted under the worker.
    connect(dialog, &ExportProgressDialog::canceled, dialog, [running] { running->cancel(); });
    m_progress = dialog;
    dialog->showSoon();
    emit exportStarted();

    // The future is named: GCC 12 destroys a capturing lambda written inside a co_await statement
    // twice.
    QFuture<ExportJob::Result> exported = QtConcurrent::run(&m_workers, [running] { return running->run(); });
    const ExportJob::Result result = co_await exported;

    if (progress) {
        progress->hide();
        progress->deleteLater();
    }
    if (self) {
        self->m_jobs.removeAll(running);
        // A later export may have put its own dialog in m_progress while this one ran, and that
        // one must stay.
        if (self->m_progress == progress)
            self->m_progress = nullptr;
    }
    co_return result;
}
