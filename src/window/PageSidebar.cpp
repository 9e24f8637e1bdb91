#include "window/PageSidebar.h"

#include "app/DocumentTab.h"

PageSidebar::PageSidebar(DocumentTab &tab, QWidget *parent) : QWidget(parent), m_tab(&tab) {}
