// The state of the document window: the open tabs in strip order, the current tab and the lookup
// that finds the local draft made from a file. One instance lives for the whole process and owns
// its tabs; the current tab is the first tab whose id equals `activeTabID`, if any.
#pragma once

#include "document/DocumentTab.h"
#include "document/OpenFailureMessage.h"
#include "document/PdfFileOpening.h"
#include "document/PdfOpenQueue.h"
#include "document/WindowStateRules.h"
#include "settings/ActiveTool.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <optional>

class PdfReadBatches;

class AppState : public QObject {
    Q_OBJECT

public:
    // The local draft made from a file: its id, its local PDF copy and its name.
    struct SourceDraft {
        QUuid id;
        QUrl file;
        QString name;
        bool operator==(const SourceDraft &) const = default;
    };
    using DraftLookup = std::function<std::optional<SourceDraft>(const QUrl &)>;

    explicit AppState(QObject *parent = nullptr);

    const QList<DocumentTab *> &tabs() const { return m_tabs; }

    const std::optional<QUuid> &activeTabID() const { return m_activeTabID; }
    void setActiveTabID(const std::optional<QUuid> &id);
    // The current tab, or null when none is.
    DocumentTab *activeTab() const;
    // The current tab's place in tabs(); none without a current tab.
    std::optional<qsizetype> activeTabIndex() const;

    const DraftLookup &draftForSource() const { return m_draftForSource; }
    void setDraftForSource(DraftLookup lookup);

    // Opens a PDF file as a tab and makes it current. A file with a local draft opens the draft's
    // copy instead; a file already open only becomes current; a file that cannot be read as a PDF
    // changes nothing and the user is told why. Files opened without a draft id go to the recent
    // files.
    // Reads the file on the calling thread: for callers that need the tab at once.
    void open(const QUrl &url, std::optional<QUuid> draftID = std::nullopt);
    // The same with the file read and parsed in the background: the window stays free meanwhile,
    // and tabs and password questions come in the order files were opened. Answers the pending
    // open's id; none when nothing is read (the file is open already: its tab becomes current).
    // Opening a file that is being opened already answers that open.
    std::optional<quint64> openInBackground(const QUrl &url);
    // The files being opened in the background, oldest first.
    QList<PdfOpenQueue::Entry> pendingOpens() const { return m_openQueue->entries(); }
    // Gives up opening: no tab comes of it and nothing is told.
    void cancelOpen(quint64 id) { m_openQueue->cancel(id); }
    void cancelAllOpens() { m_openQueue->cancelAll(); }
    // Replaces how files opened in the background are read; for tests.
    void setPdfReader(PdfOpenQueue::Reader reader) { m_openQueue->setReader(std::move(reader)); }
    // All pages of the readable files, in order, as one new unsaved tab "Sammanfogad PDF"; nothing
    // when no page comes together. The files are read in the background; the tab (and any
    // password question) comes once all are read, and mergeFinished tells when that happened.
    void mergeDocuments(const QList<QUrl> &urls);
    // Whether files are being read for a merge.
    bool isMerging() const;
    // Gives up every merge whose files are still being read: no tab comes of it.
    void cancelMerges();
    // Replaces how files are read for merging; for tests.
    void setMergeReader(PdfOpenQueue::Reader reader);
    // Removes the tab, or, when it has unsaved changes, makes it the one waiting for an answer.
    void closeTab(const QUuid &id);
    // Removes the tab; when it was current the last remaining tab becomes current. Always clears
    // the tab waiting to close.
    void removeTab(const QUuid &id);
    // Starts saving the current tab; the tab shows the outcome.
    void saveActiveTab();

    // Asks for the password of a locked PDF while opening or merging; the password dialog unless
    // replaced.
    void setPasswordPrompt(PdfPasswordPrompt prompt) { m_passwordPrompt = std::move(prompt); }
    // Tells the user why a file did not open (never a cancelled password prompt); a message box
    // unless replaced. Merging tells nothing.
    using OpenFailureReporter = std::function<void(const QUrl &url, PdfOpenFailure failure)>;
    void setOpenFailureReporter(OpenFailureReporter reporter) { m_openFailureReporter = std::move(reporter); }

    // The modified tab whose close waits for the unsaved-changes answer, or null.
    DocumentTab *tabPendingClose() const { return m_tabPendingClose; }
    void setTabPendingClose(DocumentTab *tab);

    // --- Tool, markup mode, columns and panels. Writing the current tab, the active tool or markup
    // mode runs that property's rule, also on an equal write; the rules only ever fall back to
    // select or switch markup mode, so after any write the active tool is one the current tab allows.
    bool isSidebarVisible() const { return m_isSidebarVisible; }
    void setSidebarVisible(bool visible);
    bool isContentEditorVisible() const { return m_isContentEditorVisible; }
    void setContentEditorVisible(bool visible);
    ActiveTool activeTool() const { return m_activeTool; }
    void setActiveTool(ActiveTool tool);
    bool isMarkupActive() const { return m_isMarkupActive; }
    void setMarkupActive(bool active);
    bool isFileImporterPresented() const { return m_isFileImporterPresented; }
    void setFileImporterPresented(bool presented);
    // Every change asks the window to focus the search field.
    int searchFocusRequest() const { return m_searchFocusRequest; }
    void setSearchFocusRequest(int request);
    // Replaces how the rules read a tab's tool permission and lock (its own `allowsTool` and
    // `lockReason`); for tests.
    using TabToolAccessReader = std::function<TabToolAccess(const DocumentTab &)>;
    void setTabToolAccessReader(TabToolAccessReader reader);
    // The current tab's lock or tool permission changed under it (a file found damaged, a draft
    // uploaded or sent): runs the rules a change of the current tab runs.
    void currentTabAccessChanged() { applyCurrentTabRule(); }
    // --- end of tool and panel state

signals:
    // Emitted on every write of the tab list.
    void tabsChanged();
    // Emitted whenever a background open starts or ends.
    void pendingOpensChanged();
    // The files of a merge were read and the merge done (with or without a tab), or merges were
    // cancelled.
    void mergeFinished();
    // Emitted whenever a merge starts reading, ends or is cancelled.
    void mergingChanged();
    void activeTabIDChanged();
    // Emitted on every write of the draft lookup.
    void draftForSourceChanged();
    // Emitted on every write of the tab waiting to close.
    void tabPendingCloseChanged();
    void isSidebarVisibleChanged();
    void isContentEditorVisibleChanged();
    void activeToolChanged();
    void isMarkupActiveChanged();
    void isFileImporterPresentedChanged();
    void searchFocusRequestChanged();

private:
    // --- Tool and panel state
    std::optional<TabToolAccess> activeTabToolAccess() const;
    void applyCurrentTabRule();
    void applyToolRule();
    void applyMarkupRule();

    static bool sidebarShownByDefault();

    bool m_isSidebarVisible = sidebarShownByDefault();
    bool m_isContentEditorVisible = false;
    ActiveTool m_activeTool = ActiveTool::select;
    bool m_isMarkupActive = false;
    bool m_isFileImporterPresented = false;
    int m_searchFocusRequest = 0;
    TabToolAccessReader m_tabToolAccess;
    // --- end of tool and panel state

    DocumentTab *tabForFile(const QUrl &url) const;
    void appendTab(DocumentTab *tab);
    // The local draft made from url when it is to be opened in url's place.
    std::optional<SourceDraft> draftInPlaceOf(const QUrl &url, const std::optional<QUuid> &draftID) const;
    // Makes the tab of the file current when there is one.
    bool activateTabFor(const QUrl &url);
    void titleDraftTab(const SourceDraft &draft);
    // The end of every open on the GUI thread: the password question, then the tab.
    // readHere: the file was read on this thread (open), so its objects are checked here too.
    void adoptRead(const QUrl &url, const std::optional<QUuid> &draftID, PdfOpenResult read, bool readHere);

    QList<DocumentTab *> m_tabs;
    std::optional<QUuid> m_activeTabID;
    DraftLookup m_draftForSource;
    QPointer<DocumentTab> m_tabPendingClose;
    PdfPasswordPrompt m_passwordPrompt = askForPdfPassword;
    OpenFailureReporter m_openFailureReporter = showOpenFailure;
    PdfOpenQueue *m_openQueue;
    PdfReadBatches *m_mergeReads;
};
