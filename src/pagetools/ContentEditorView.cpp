#include "pagetools/ContentEditorView.h"

#include "app/DocumentTab.h"

ContentEditorView::ContentEditorView(DocumentTab &tab, QWidget *parent) : QWidget(parent), m_tab(&tab) {}
