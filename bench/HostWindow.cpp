/*
 * Sets up a margin-free window, waits until part of it is really visible, then adds each content
 * widget to its layout.
 */
#include "HostWindow.h"

#include "ViewRenderWait.h"

#include <QHBoxLayout>

HostWindow::HostWindow()
{
    m_window.resize(1020, 1000);
    new QHBoxLayout(&m_window);
    m_window.layout()->setContentsMargins(0, 0, 0, 0);
    m_window.show();
    waitUntil([this] { return m_window.isVisible() && !m_window.visibleRegion().isEmpty(); });
}

void HostWindow::show(QWidget &content)
{
    m_window.layout()->addWidget(&content);
    content.show();
}
