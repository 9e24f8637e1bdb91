// The state of one open PDF in the document window: the PDF and the file it came from, the linked
// local draft, lock and tool rules derived from them, inspector and field-placing state, view
// state, search and undo. The id and isSigned never change; setters notify only on change.
#pragma once

#include "document/DocumentFileWrite.h"
#include "document/PdfFileOpening.h"
#include "document/SaveMessages.h"
#include "document/SaveOutcome.h"
#include "drafts/DraftModels.h"
#include "platform/pdf/PdfDocument.h"
#include "service/DocumentWireTypes.h"
#include "service/WireVocabularies.h"
#include "settings/ActiveTool.h"
#include "settings/InspectorPane.h"
#include "settings/ReadingMode.h"
#include "settings/ViewMode.h"

#include <QFuture>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class AnnotationManagerViewModel;
class DocumentEdits;
class DocumentSearch;
class FileVersionRecord;
class PDFViewerViewModel;
class PdfSearchableDocument;
class QThreadPool;
class QUndoStack;

class DocumentTab : public QObject {
    Q_OBJECT

public:
    // Asks where to save a copy: given the suggested file name and the folder to start in (empty
    // for the chooser's own default), answers the chosen file or none when cancelled.
    using SaveLocationChooser =
        std::function<std::optional<QUrl>(const QString &name, const QString &folder)>;
    // Asks what to do when the file changed on disk since the tab read or last wrote it.
    using ChangedFileQuestion = std::function<QCoro::Task<ChangedFileAnswer>(const QString &fileName)>;
    // Tells the user that a write failed, and why; the save goes on once it ends.
    using SaveFailureReporter = std::function<QCoro::Task<>(const QString &fileName, const QString &reason)>;

    // A PDF read from its file: the signature check was made where it was read, and the save's
    // check that the file is unchanged uses the bytes read, never the file again.
    DocumentTab(OpenedPdfFile opened, std::optional<QUrl> url, bool securityScopeActive = false,
                std::optional<QUuid> draftID = std::nullopt, QObject *parent = nullptr);
    // `url` absent for a document made in memory; the title is the file name, else "Namnlös".
    // Reads the file at `url` to tell whether it is signed; a save compares the file only with
    // what the tab itself wrote.
    DocumentTab(platform::PdfDocument document, std::optional<QUrl> url, bool securityScopeActive = false,
                std::optional<QUuid> draftID = std::nullopt, QObject *parent = nullptr);
    ~DocumentTab() override;

    QUuid id() const { return m_id; }

    const platform::PdfDocument &document() const { return m_document; }
    // Notifies when another document is given, whose undo history starts empty; always points the
    // search at the tab's document.
    void setDocument(const platform::PdfDocument &document);
    DocumentSearch &search() const { return *m_search; }

    const std::optional<QUrl> &url() const { return m_url; }
    bool securityScopeActive() const { return m_securityScopeActive; }
    const std::optional<QUuid> &draftID() const { return m_draftID; }
    void setDraftID(const std::optional<QUuid> &id);
    const std::optional<DraftDocument> &draft() const { return m_draft; }
    void setDraft(const std::optional<DraftDocument> &draft);
    const std::optional<DocumentDetail> &serverDetail() const { return m_serverDetail; }
    void setServerDetail(const std::optional<DocumentDetail> &detail);
    bool isSigned() const { return m_isSigned; }

    bool isInspectorVisible() const { return m_isInspectorVisible; }
    void setInspectorVisible(bool visible);
    InspectorPane inspectorPane() const { return m_inspectorPane; }
    void setInspectorPane(InspectorPane pane);
    bool isSendSheetPresented() const { return m_isSendSheetPresented; }
    void setSendSheetPresented(bool presented);
    const std::optional<QUuid> &fieldPartyID() const { return m_fieldPartyID; }
    void setFieldPartyID(const std::optional<QUuid> &id);
    const PlacedFieldInputType &fieldType() const { return m_fieldType; }
    void setFieldType(const PlacedFieldInputType &type);
    bool isPlacingField() const { return m_isPlacingField; }
    void setPlacingField(bool placing);
    const std::optional<QString> &selectedFieldID() const { return m_selectedFieldID; }
    void setSelectedFieldID(const std::optional<QString> &id);
    const std::optional<QStringList> &suggestedFieldIDs() const { return m_suggestedFieldIDs; }
    void setSuggestedFieldIDs(const std::optional<QStringList> &ids);
    // Fields are being suggested for the draft; a second run waits until this one ends.
    bool isSuggestingFields() const { return m_isSuggestingFields; }
    void setSuggestingFields(bool suggesting);
    // The party a new field of the tab's field type goes to: the chosen party, else the first by
    // position; none for a signature or initials field unless that party is a signer.
    std::optional<DraftParty> partyForNewField(const DraftDocument &draft) const;

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    // The file the user knows the document as, to name what is made of it (exports, copies):
    // the tab's own file; for a draft, whose own file is its copy among the application's data,
    // the draft's name in the folder of the file it was made from (the home folder when the
    // draft knows none). None for a document made in memory.
    std::optional<QUrl> userFileURL() const;
    // Told once a PDF has become a draft in the tab, until the user closes it: saves now go to the
    // draft's copy and never to the file it was made from.
    bool showsDraftNotice() const { return m_showsDraftNotice; }
    void setDraftNoticeShown(bool shown);
    bool isModified() const { return m_isModified; }
    void setModified(bool modified);
    bool isSaving() const { return m_isSaving; }
    // A writer holds the document or waits for it (a save's write, a background write): until it
    // ends the tab refuses edits and its views read nothing of the document, so the GUI thread
    // never waits behind the write.
    bool isWritingDocument() const { return m_isSaving || m_backgroundWrites > 0; }
    // A save runs, with its questions and messages (longer than isSaving, which covers the write).
    bool isSaveRunning() const { return m_isSaveRunning; }
    ReadingMode readingMode() const { return m_readingMode; }
    void setReadingMode(ReadingMode mode);
    ViewMode viewMode() const { return m_viewMode; }
    void setViewMode(ViewMode mode);
    int currentPageIndex() const { return m_currentPageIndex; }
    void setCurrentPageIndex(int index);
    int pageRevision() const { return m_pageRevision; }

    PDFViewerViewModel &viewerViewModel() const { return *m_viewerViewModel; }
    AnnotationManagerViewModel &annotationViewModel() const { return *m_annotationViewModel; }
    QUndoStack &undoStack() const { return *m_undoStack; }

    // Why the PDF's content may not be changed: signed first, then uploaded to the service, then
    // a file whose objects cannot all be loaded (so it can never be saved).
    std::optional<QString> lockReason() const;
    // Why the content may not be changed right now: the lock, else a write in progress (which
    // ends; writingDocumentChanged tells when), else the check of the file's objects (which ends;
    // fileCheckChanged tells when).
    std::optional<QString> editLockReason() const;

    // Loads every object of the document, as a save must, to find out whether the file it was
    // read from can be saved: one whose objects cannot all be loaded locks the tab. In the file
    // threads, edits refused (and committed ones waiting) until it ends; on the calling thread
    // when wait, for callers that read the file there too.
    void checkFileObjects(bool wait);
    bool isCheckingFile() const { return m_isCheckingFile; }
    // Some object of the file cannot be loaded.
    bool isDamaged() const { return m_isDamaged; }
    // Whether the linked draft may still be edited: both its own and the service's status "DRAFT".
    bool isEditableDraft() const;
    bool allowsTool(ActiveTool tool) const;

    // Access to user-chosen files needs no grant on this platform; kept so callers stay uniform.
    void releaseSecurityScope();

    // Switches the tab to the draft's local copy. When the copy cannot be opened nothing changes,
    // so a later save never writes the old document into the draft's file.
    // Reads the copy on the calling thread: for callers that need it at once.
    void adoptDraft(const DraftDocument &draft, const QUrl &fileURL);
    // The same with the copy read already (readPdfFile), say in the file pool.
    void adoptDraft(const DraftDocument &draft, const QUrl &fileURL, PdfOpenResult read);

    // Writes in place (falling back to Save As) or asks where; nothing while saving or locked.
    // Before writing in place it checks that the file still holds what the tab read or last wrote,
    // and asks when another program changed it; a failed write is told to the user. Answers
    // whether the tab's own file now holds its content: a failed in-place write stays failed even
    // when a copy is then saved elsewhere.
    QCoro::Task<SaveOutcome> save();
    QCoro::Task<SaveOutcome> write(QUrl url, bool fallbackToSaveAs);
    // Writes the document to the file off the GUI thread (turned into bytes there, under its lock),
    // after every write this tab started before, so the file ends with the newest content; the old
    // file stays whole when a write fails, and the tab's own file is left alone when another
    // program changed it, or when the bytes do not open again as the document. Answers whether the
    // file was written.
    QFuture<bool> writeInBackground(const platform::PdfDocument &document, const QString &path);
    // The same write, answering how it went and why it failed, in the save's words.
    QFuture<DocumentFileWrite> writeFileInBackground(const platform::PdfDocument &document,
                                                     const QString &path);
    // Runs read on the writer thread, after every write this tab started before; read may use the
    // tab's document (under its lock, as every use does). Until it returns the tab counts as
    // writing (edits refused or waiting, views answering from what they read), so a long read, an
    // export's serialisation say, never makes the GUI thread wait for the document.
    QFuture<void> readInBackground(std::function<void()> read);
    // What the tab holds now, to tell after a background write whether the file still matches it:
    // the same document with the same pages and the same undo position.
    struct ContentMark {
        platform::PdfDocument document;
        int pageRevision = 0;
        int undoIndex = 0;
    };
    ContentMark contentMark() const;
    bool stillHolds(const ContentMark &mark) const;
    QCoro::Task<SaveOutcome> saveAs();
    // The name Save As suggests: the file's own name, else the title with ".pdf" unless it ends so.
    QString suggestedSaveName() const;
    void setSaveLocationChooser(SaveLocationChooser chooser) { m_chooser = std::move(chooser); }
    void setChangedFileQuestion(ChangedFileQuestion question) { m_changedFileQuestion = std::move(question); }
    void setSaveFailureReporter(SaveFailureReporter reporter) { m_saveFailureReporter = std::move(reporter); }
    // What tells a failed write: the one set, else the window-modal box of a failed save.
    SaveFailureReporter saveFailureReporter() const;

    // Every change of the document goes through these; they raise pageRevision and set isModified.
    DocumentEdits &edits() const { return *m_edits; }

signals:
    void documentChanged();
    void urlChanged();
    void draftIDChanged();
    void draftChanged();
    void serverDetailChanged();
    void inspectorVisibleChanged();
    void inspectorPaneChanged();
    void sendSheetPresentedChanged();
    void fieldPartyIDChanged();
    void fieldTypeChanged();
    void placingFieldChanged();
    void selectedFieldIDChanged();
    void suggestedFieldIDsChanged();
    void suggestingFieldsChanged();
    void titleChanged();
    void draftNoticeShownChanged();
    void modifiedChanged();
    void savingChanged();
    void writingDocumentChanged();
    // isCheckingFile or isDamaged turned: the lock and the edit lock may have too.
    void fileCheckChanged();
    void saveRunningChanged();
    void readingModeChanged();
    void viewModeChanged();
    void currentPageIndexChanged();
    void pageRevisionChanged();

private:
    friend class DocumentEdits;

    DocumentTab(platform::PdfDocument document, std::optional<QUrl> url, bool securityScopeActive,
                std::optional<QUuid> draftID, QObject *parent, std::shared_ptr<const DocumentSource> source,
                bool isSigned);
    template <typename T> void assign(T &field, const T &value, void (DocumentTab::*changed)());
    void bindSearch();
    // The pages or their content changed: views read them anew, the search runs again.
    void notePagesChanged();
    void setSaving(bool saving);
    // After a change of the saving flag or the count of background writes: tells when
    // isWritingDocument turned.
    void noteWriting(bool wasWriting);
    // The tab counts as writing until the writer has finished future.
    template <typename T> void countAsWriting(const QFuture<T> &future);
    void setSaveRunning(bool running);
    void setFileCheck(bool checking, bool damaged);
    QCoro::Task<SaveOutcome> runSave();
    // compareFirst: leave the file alone and ask when another program changed it.
    QCoro::Task<SaveOutcome> writeTo(QUrl url, bool fallbackToSaveAs, bool compareFirst);
    // The record of the tab's file when url names it, else null.
    std::shared_ptr<FileVersionRecord> recordFor(const QUrl &url) const;

    const QUuid m_id;
    platform::PdfDocument m_document;
    DocumentSearch *m_search;
    std::shared_ptr<PdfSearchableDocument> m_searchable;
    std::optional<QUrl> m_url;
    bool m_securityScopeActive = false;
    std::optional<QUuid> m_draftID;
    std::optional<DraftDocument> m_draft;
    std::optional<DocumentDetail> m_serverDetail;
    bool m_isSigned = false;
    bool m_isCheckingFile = false;
    bool m_isDamaged = false;
    // Set to end the running check early (the tab goes, or another check begins).
    std::shared_ptr<std::atomic<bool>> m_stopFileCheck;
    bool m_isInspectorVisible = false;
    InspectorPane m_inspectorPane = InspectorPane::parties;
    bool m_isSendSheetPresented = false;
    std::optional<QUuid> m_fieldPartyID;
    PlacedFieldInputType m_fieldType = PlacedFieldInputType::signature;
    bool m_isPlacingField = false;
    std::optional<QString> m_selectedFieldID;
    std::optional<QStringList> m_suggestedFieldIDs;
    bool m_isSuggestingFields = false;
    QString m_title;
    bool m_showsDraftNotice = false;
    bool m_isModified = false;
    bool m_isSaving = false;
    bool m_isSaveRunning = false;
    int m_backgroundWrites = 0;
    ReadingMode m_readingMode;
    ViewMode m_viewMode;
    int m_currentPageIndex = 0;
    int m_pageRevision = 0;
    PDFViewerViewModel *m_viewerViewModel;
    AnnotationManagerViewModel *m_annotationViewModel;
    QUndoStack *m_undoStack;
    DocumentEdits *m_edits;
    SaveLocationChooser m_chooser;
    ChangedFileQuestion m_changedFileQuestion;
    SaveFailureReporter m_saveFailureReporter;
    // Shared with the writer thread.
    std::shared_ptr<FileVersionRecord> m_fileVersion;
    QThreadPool *m_writer;
};
