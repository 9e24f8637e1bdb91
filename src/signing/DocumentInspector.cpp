#include "signing/DocumentInspector.h"

#include "app/DocumentTab.h"

DocumentInspector::DocumentInspector(DocumentTab &tab, QWidget *parent) : QWidget(parent), m_tab(&tab) {}
