#include "pagetools/PageOrganizerView.h"

#include "document/DocumentTab.h"

PageOrganizerView::PageOrganizerView(DocumentTab &tab, QWidget *parent) : QWidget(parent), m_tab(&tab) {}

DocumentTab *PageOrganizerView::tab() const
{
    return m_tab;
}
