// The File menu's three export items for one document: "Exportera skyddad kopia…", "Exportera till
// Word…" and "Exportera till Excel…", in that order. An item is enabled only while there is a
// document and the item has an action; its action is handed the document the items hold.
// useExportFlows() gives the items their save flows: the protected copy asks for a password in a
// sheet first (back with the password when the write fails); then each asks where to save
// (proposing the document's own file name), runs the export on a worker over a copy of the
// document's bytes with a cancellable progress dialog, and tells a failure in an alert. The
// document is only read, and never on the GUI thread: its bytes are taken by the document's reader
// (by default the export's own worker).
#pragma once

#include "pagetools/ExportJob.h"
#include "pagetools/ExportProgressDialog.h"
#include "platform/pdf/PdfDocument.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <array>
#include <functional>
#include <optional>

class ProtectedCopySheet;
class QAction;
class QMenu;

class PDFExportCommands : public QObject {
    Q_OBJECT

public:
    enum class Item { protectedCopy, word, excel };
    using Action = std::function<void(const platform::PdfDocument &)>;
    // Runs a read of the document off the GUI thread; the future ends when read has returned. The
    // window hands the tab's (DocumentTab::readInBackground), so the tab takes no edit meanwhile
    // and nothing on the GUI thread waits for the document.
    using Reader = std::function<QFuture<void>(std::function<void()> read)>;

    // What only the window layer can do; unset hooks use the desktop's dialogs.
    struct Hooks {
        // Given the proposed file name, the folder to start in (empty for the dialog's default),
        // the name filter and the extension, answers the chosen path or none when cancelled.
        std::function<std::optional<QString>(const QString &name, const QString &folder,
                                             const QString &filter, const QString &extension)>
            chooseDestination;
        // Tells that an export failed; the flow ends once it returns.
        std::function<QCoro::Task<>(QString message, QString detail)> showFailure;
    };

    explicit PDFExportCommands(QObject *parent = nullptr);
    ~PDFExportCommands() override;

    const std::optional<platform::PdfDocument> &document() const { return m_document; }
    // fileURL: the file the document was read from; none for one made in memory. Without a
    // reader the bytes are taken on the export's own worker.
    void setDocument(const std::optional<platform::PdfDocument> &document,
                     const std::optional<QUrl> &fileURL = std::nullopt, Reader reader = {});
    const std::optional<QUrl> &fileURL() const { return m_fileURL; }

    // An empty action leaves the item disabled.
    void setAction(Item item, Action action);
    // Gives the three items the export flows below.
    void useExportFlows();
    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }

    QAction *action(Item item) const { return m_items[index(item)]; }
    // Appends the three items to the menu, in order.
    void addTo(QMenu *menu) const;

    // How a save flow ended.
    enum class FlowOutcome { cancelled, written, failed };

    // The sheet for the protected copy's password over the active window; nothing without one. The
    // sheet steps aside, holding what was typed, while the save dialog and the write run; a write
    // that fails brings it back as it was, so that another place can be chosen at once.
    void presentProtectedCopySheet(const platform::PdfDocument &document, const std::optional<QUrl> &fileURL);
    QCoro::Task<FlowOutcome> saveProtectedCopy(platform::PdfDocument document, std::optional<QUrl> fileURL,
                                               QString password);
    // extension: "docx" or "xlsx".
    QCoro::Task<> saveExport(platform::PdfDocument document, std::optional<QUrl> fileURL, QString extension,
                             ExportJob::Operation operation);

    // The name a save proposes: the base name of the document's file (its last path component
    // without the extension; "Dokument" without a file), the suffix, "." and the extension.
    static QString proposedFileName(const std::optional<QUrl> &fileURL, const QString &suffix,
                                    const QString &extension);

    // The open progress dialog of a running export; null when none runs.
    ExportProgressDialog *progressDialog() const { return m_progress; }

signals:
    // An export's worker has started; progressDialog() is its dialog.
    void exportStarted();
    // A save flow has ended, however it ended (cancelled, written or failed and told).
    void flowFinished();

private:
    static std::size_t index(Item item) { return static_cast<std::size_t>(item); }
    void refresh();
    void run(Item item);
    // The save flow of the sheet's password: the sheet comes back after a failed write, else it
    // ends.
    QCoro::Task<> exportFromSheet(QPointer<ProtectedCopySheet> sheet, platform::PdfDocument document,
                                  std::optional<QUrl> fileURL, QString password);
    // pageCount 0: the export counts no pages (the progress shows a busy bar).
    QCoro::Task<FlowOutcome> runSaveFlow(platform::PdfDocument document, std::optional<QUrl> fileURL,
                                         QString suffix, QString extension, ExportJob::Operation operation,
                                         bool countsPages);
    QCoro::Task<ExportJob::Result> runInBackground(QByteArray bytes, QString path,
                                                   ExportJob::Operation operation, int pageCount);

    std::optional<platform::PdfDocument> m_document;
    std::optional<QUrl> m_fileURL;
    Reader m_reader;
    std::array<QAction *, 3> m_items{};
    std::array<Action, 3> m_actions;
    Hooks m_hooks;
    QPointer<ExportProgressDialog> m_progress;
    QList<QPointer<ExportJob>> m_jobs;
    QThreadPool m_workers;
};
