#include "document/AppState.h"

#include "document/FileIdentity.h"
#include "document/OpenFailureMessage.h"
#include "document/PdfFileOpening.h"
#include "settings/SettingsStore.h"

AppState::AppState(QObject *parent) : QObject(parent) {}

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
    if (!m_activeTabID)
        return nullptr;
    for (DocumentTab *tab : m_tabs) {
        if (tab->id() == *m_activeTabID)
            return tab;
    }
    return nullptr;
}

void AppState::setDraftForSource(DraftLookup lookup)
{
    m_draftForSource = std::move(lookup);
    emit draftForSourceChanged();
}

void AppState::open(const QUrl &url, std::optional<QUuid> draftID)
{
    if (!draftID && m_draftForSource) {
        if (const std::optional<SourceDraft> draft = m_draftForSource(url)) {
            SettingsStore::shared().addRecentFile(url);
            open(draft->file, draft->id);
            for (DocumentTab *tab : m_tabs) {
                if (tab->draftID() == draft->id) {
                    tab->setTitle(draft->name);
                    break;
                }
            }
            return;
        }
    }

    if (DocumentTab *existing = tabForFile(url)) {
        setActiveTabID(existing->id());
        return;
    }
    PdfOpenResult opened = openPdfFile(url, m_passwordPrompt);
    if (const auto *failure = std::get_if<PdfOpenFailure>(&opened)) {
        if (*failure != PdfOpenFailure::cancelled && m_openFailureReporter)
            m_openFailureReporter(url, *failure);
        return;
    }
    // The password prompt turns the event loop: the file may have been opened meanwhile.
    if (DocumentTab *existing = tabForFile(url)) {
        setActiveTabID(existing->id());
        return;
    }
    appendTab(new DocumentTab(std::get<OpenedPdfFile>(std::move(opened)), url, false, draftID, this));
    if (!draftID)
        SettingsStore::shared().addRecentFile(url);
}

void AppState::appendTab(DocumentTab *tab)
{
    m_tabs.append(tab);
    emit tabsChanged();
    setActiveTabID(tab->id());
}

DocumentTab *AppState::tabForFile(const QUrl &url) const
{
    if (!url.isLocalFile())
        return nullptr;
    for (DocumentTab *tab : m_tabs) {
        if (tab->url() && isSameLocalFile(*tab->url(), url))
            return tab;
    }
    return nullptr;
}
