/*
 * Keeps a tab's draft filled from the repository, driven by two signals: the tab's draft id
 * changing and the repository reporting a changed draft. resolve fills only a tab that holds no
 * draft, while draftChanged also replaces a copy already held.
 */
#include "document/DraftResolver.h"

#include "document/DocumentTab.h"
#include "drafts/DraftRepository.h"
#include "drafts/DraftStoreError.h"

DraftResolver::DraftResolver(DocumentTab &tab, DraftRepository &repository, QObject *parent)
    : QObject(parent), m_tab(&tab), m_repository(&repository)
{
    connect(&tab, &DocumentTab::draftIDChanged, this, [this] {
        if (m_tab && m_repository)
            resolve(*m_tab, *m_repository);
    });
    connect(&repository, &DraftRepository::draftChanged, this, &DraftResolver::draftChanged);
    resolve(tab, repository);
}

void DraftResolver::resolve(DocumentTab &tab, DraftRepository &repository)
{
    if (tab.draft() || !tab.draftID())
        return;
    std::optional<DraftDocument> found;
    try {
        found = repository.draft(*tab.draftID());
    } catch (const DraftStoreError &) {
        // counts as no draft; a later change of the draft id tries again
    }
    // Also reached with nothing found or after a failed read; the tab is then given an empty
    // value.
    tab.setDraft(found);
}

void DraftResolver::draftChanged(const QUuid &draftID)
{
    if (!m_tab || !m_repository)
        return;
    const std::optional<DraftDocument> &held = m_tab->draft();
    if (!held) {
        if (m_tab->draftID() == draftID)
            resolve(*m_tab, *m_repository);
        return;
    }
    if (held->id != draftID)
        return;
    // An empty answer is passed on too, so a draft the repository no longer finds leaves the tab.
    try {
        m_tab->setDraft(m_repository->draft(draftID));
    } catch (const DraftStoreError &) {
        // The copy in hand stays until the next change can be read.
    }
}
