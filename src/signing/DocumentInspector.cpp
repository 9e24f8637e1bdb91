#include "signing/DocumentInspector.h"

#include "document/DocumentTab.h"

DocumentInspector::DocumentInspector(DocumentTab &tab, QWidget *parent) : QWidget(parent), m_tab(&tab) {}

DocumentTab *DocumentInspector::tab() const
{
    return m_tab;
}
