#include "app/AppState.h"

#include "app/PdfFileOpening.h"
#include "app/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Two spellings of one file (dot components, symlinks) must not give two tabs writing one file.
QString fileIdentity(const QUrl &url)
{
    const QFileInfo info(url.toLocalFile());
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

} // namespace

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
    std::optional<platform::PdfDocument> document = openPdfFile(url, m_passwordPrompt);
    if (!document)
        return;

    appendTab(new DocumentTab(std::move(*document), url, false, draftID, this));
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
    const QString identity = fileIdentity(url);
    for (DocumentTab *tab : m_tabs) {
        if (tab->url() && tab->url()->isLocalFile() && fileIdentity(*tab->url()) == identity)
            return tab;
    }
    return nullptr;
}
