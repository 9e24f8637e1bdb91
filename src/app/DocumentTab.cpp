/*
 * Fills in the title at construction, from the URL's file name or a placeholder, and signals later
 * changes to it.
 */
#include "app/DocumentTab.h"

DocumentTab::DocumentTab(std::optional<QUrl> url, std::optional<QUuid> draftID, QObject *parent)
    : QObject(parent), m_id(QUuid::createUuid()), m_url(std::move(url)), m_draftID(draftID)
{
    m_title = m_url ? m_url->fileName() : tr("Namnlös");
}

void DocumentTab::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    m_title = title;
    emit titleChanged();
}
