/*
 * Opens PDF files as tabs, either at once or through a background queue. Both ways first swap a
 * file for its local draft and look for a tab that already shows it, and both end in adoptRead,
 * which asks for a password, reports a failure or adds the tab. The password prompt turns the
 * event loop, so this object may be gone when a call returns; code that goes on afterwards checks
 * a QPointer first. Merge reads run in a separate object whose progress is passed on as signals.
 */
#include "document/AppState.h"

#include "document/FileIdentity.h"
#include "document/OpenFailureMessage.h"
#include "document/PdfFileOpening.h"
#include "document/PdfReadBatches.h"
#include "settings/SettingsStore.h"

AppState::AppState(QObject *parent)
    : QObject(parent), m_openQueue(new PdfOpenQueue(
                           [this](const PdfOpenQueue::Entry &entry, PdfOpenResult read) {
                               QPointer<AppState> self(this);
                               adoptRead(entry.url, entry.draftID, std::move(read), false);
                               // The tab exists only once adoptRead is through, so the draft's
                               // name waits in the queue entry until here.
                               if (self && entry.draftID && entry.draftName)
                                   titleDraftTab({*entry.draftID, entry.url, *entry.draftName});
                           },
                           this)),
      m_mergeReads(new PdfReadBatches(this))
{
    connect(m_openQueue, &PdfOpenQueue::entriesChanged, this, &AppState::pendingOpensChanged);
    connect(m_mergeReads, &PdfReadBatches::batchDone, this, &AppState::mergeFinished);
    connect(m_mergeReads, &PdfReadBatches::batchDone, this, &AppState::mergingChanged);
}

void AppState::cancelMerges()
{
    // With nothing being read, a cancel emits no signal.
    if (!m_mergeReads->isReading())
        return;
    m_mergeReads->cancelAll();
    emit mergingChanged();
    emit mergeFinished();
}

bool AppState::isMerging() const
{
    return m_mergeReads->isReading();
}

void AppState::setMergeReader(PdfOpenQueue::Reader reader)
{
    m_mergeReads->setReader(std::move(reader));
}

void AppState::setActiveTabID(const std::optional<QUuid> &id)
{
    if (m_activeTabID != id) {
        m_activeTabID = id;
        emit activeTabIDChanged();
    }
    applyCurrentTabRule();
}

DocumentTab *AppState::activeTab() const
{
    const std::optional<qsizetype> at = activeTabIndex();
    return at ? m_tabs[*at] : nullptr;
}

std::optional<qsizetype> AppState::activeTabIndex() const
{
    if (!m_activeTabID)
        return std::nullopt;
    for (qsizetype at = 0; at < m_tabs.size(); ++at) {
        if (m_tabs[at]->id() == *m_activeTabID)
            return at;
    }
    // An id that no tab carries is not an error: there is then simply no current tab.
    return std::nullopt;
}

void AppState::setDraftForSource(DraftLookup lookup)
{
    m_draftForSource = std::move(lookup);
    emit draftForSourceChanged();
}

std::optional<AppState::SourceDraft> AppState::draftInPlaceOf(const QUrl &url,
                                                              const std::optional<QUuid> &draftID) const
{
    // A given draft id means the file is the draft's own copy. Skipping the lookup also ends the
    // recursion in open, which calls itself with the draft's file and id.
    if (draftID || !m_draftForSource)
        return std::nullopt;
    return m_draftForSource(url);
}

bool AppState::activateTabFor(const QUrl &url)
{
    DocumentTab *existing = tabForFile(url);
    if (existing)
        setActiveTabID(existing->id());
    return existing != nullptr;
}

// Does nothing when no tab has the draft's id, as after a failed open or a cancelled password.
void AppState::titleDraftTab(const SourceDraft &draft)
{
    for (DocumentTab *tab : m_tabs) {
        if (tab->draftID() == draft.id) {
            tab->setTitle(draft.name);
            return;
        }
    }
}

void AppState::open(const QUrl &url, std::optional<QUuid> draftID)
{
    if (const std::optional<SourceDraft> draft = draftInPlaceOf(url, draftID)) {
        // Listed here because adoptRead skips files with a draft id; this way the recent files
        // show the source, not the draft's copy.
        SettingsStore::shared().addRecentFile(url);
        QPointer<AppState> self(this);
        open(draft->file, draft->id);
        if (self)
            titleDraftTab(*draft);
        return;
    }
    if (activateTabFor(url))
        return;
    adoptRead(url, draftID, readPdfFile(url), true);
}

std::optional<quint64> AppState::openInBackground(const QUrl &url)
{
    if (const std::optional<SourceDraft> draft = draftInPlaceOf(url, std::nullopt)) {
        SettingsStore::shared().addRecentFile(url);
        if (activateTabFor(draft->file)) {
            titleDraftTab(*draft);
            return std::nullopt;
        }
        if (const std::optional<quint64> pending = m_openQueue->pendingFor(draft->file))
            return pending;
        return m_openQueue->enqueue(draft->file, draft->id, draft->name);
    }
    if (activateTabFor(url))
        return std::nullopt;
    // Asked before queueing, so opening a file twice in a row gives the same id both times and one
    // read.
    if (const std::optional<quint64> pending = m_openQueue->pendingFor(url))
        return pending;
    return m_openQueue->enqueue(url);
}

// Checks for an open tab both before and after the password step, since either wait leaves time
// for another open of the same file.
void AppState::adoptRead(const QUrl &url, const std::optional<QUuid> &draftID, PdfOpenResult read,
                         bool readHere)
{
    // A background read may end after the file was opened another way: no question is asked again.
    if (activateTabFor(url))
        return;
    QPointer<AppState> self(this);
    PdfOpenResult opened = unlockPdfFile(std::move(read), url, m_passwordPrompt);
    // Quitting while the password is asked for abandons the open.
    if (!self)
        return;
    if (const auto *failure = std::get_if<PdfOpenFailure>(&opened)) {
        // A cancelled prompt is the user's own choice and ends without a message.
        if (*failure != PdfOpenFailure::cancelled && m_openFailureReporter)
            m_openFailureReporter(url, *failure);
        return;
    }
    // The password prompt turns the event loop, and a background open finishes later: the file
    // may have been opened meanwhile.
    if (activateTabFor(url))
        return;
    // Failures have returned above, so the variant holds an opened file here and std::get cannot
    // throw.
    auto *tab = new DocumentTab(std::get<OpenedPdfFile>(std::move(opened)), url, false, draftID, this);
    // A file read on this thread is checked here too: its caller wants the tab at once.
    tab->checkFileObjects(readHere);
    appendTab(tab);
    if (!draftID)
        SettingsStore::shared().addRecentFile(url);
}

void AppState::appendTab(DocumentTab *tab)
{
    // The list grows before the id is set, so slots of activeTabIDChanged already find the new tab
    // through activeTab().
    m_tabs.append(tab);
    emit tabsChanged();
    setActiveTabID(tab->id());
}

DocumentTab *AppState::tabForFile(const QUrl &url) const
{
    // Only local files can match; a tab without a URL is passed over.
    if (!url.isLocalFile())
        return nullptr;
    for (DocumentTab *tab : m_tabs) {
        if (tab->url() && isSameLocalFile(*tab->url(), url))
            return tab;
    }
    return nullptr;
}
