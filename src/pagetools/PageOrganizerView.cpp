#include "pagetools/PageOrganizerView.h"

#include "app/DocumentTab.h"

PageOrganizerView::PageOrganizerView(DocumentTab &tab, QWidget *parent) : QWidget(parent), m_tab(&tab) {}
