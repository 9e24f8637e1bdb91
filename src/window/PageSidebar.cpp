#include "window/PageSidebar.h"

#include "document/DocumentSearch.h"
#include "document/DocumentTab.h"
#include "window/SearchResultsView.h"
#include "window/ThumbnailListView.h"

#include <QStackedLayout>

PageSidebar::PageSidebar(DocumentTab &tab, SyncEngine *sync, QWidget *parent)
    : QWidget(parent), m_tab(&tab), m_stack(new QStackedLayout(this)),
      m_thumbnails(new ThumbnailListView(tab, sync)), m_results(new SearchResultsView(tab.search()))
{
    m_stack->addWidget(m_thumbnails);
    m_stack->addWidget(m_results);
    connect(&tab.search(), &DocumentSearch::queryChanged, this, &PageSidebar::chooseContent);
    connect(&tab, &DocumentTab::viewModeChanged, this, &PageSidebar::followViewMode);
    followViewMode();
    chooseContent();
}

void PageSidebar::followViewMode()
{
    // The page overview has its own page tools; the list only shows the pages meanwhile.
    if (m_tab)
        m_thumbnails->setInteractive(m_tab->viewMode() == ViewMode::scroll);
}

bool PageSidebar::showsSearchResults() const
{
    return m_stack->currentWidget() == m_results;
}

void PageSidebar::chooseContent()
{
    const bool searching = m_tab && !DocumentSearch::trimmedQuery(m_tab->search().query()).isEmpty();
    m_stack->setCurrentWidget(searching ? static_cast<QWidget *>(m_results)
                                        : static_cast<QWidget *>(m_thumbnails));
}

DocumentTab *PageSidebar::tab() const
{
    return m_tab;
}
