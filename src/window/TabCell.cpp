/*
 * Ties a cell to one tab and to the window state. Signals from both, and the pointer entering or
 * leaving, end in refresh(), which sets the busy animation and close button and asks for a
 * repaint. Clicks go the other way, to AppState, using the tab id copied at construction, so
 * neither they nor isActive() need the tab object to exist.
 */
#include "window/TabCell.h"

#include "document/AppState.h"
#include "document/DocumentTab.h"
#include "widgets/BusyAnimation.h"
#include "window/TabCloseButton.h"

#include <QMouseEvent>
#include <QPainterPath>

TabCell::TabCell(AppState &appState, DocumentTab &tab, int closeInset, QWidget *parent)
    : QWidget(parent), m_appState(appState), m_tab(&tab), m_tabID(tab.id()), m_closeInset(closeInset),
      m_close(new TabCloseButton(this)), m_busy(new BusyAnimation(this))
{
    connect(m_close, &QAbstractButton::clicked, this, [this] { m_appState.closeTab(m_tabID); });
    connect(m_busy, &BusyAnimation::advanced, this, qOverload<>(&QWidget::update));
    connect(&appState, &AppState::activeTabIDChanged, this, &TabCell::refresh);
    connect(&tab, &DocumentTab::titleChanged, this, &TabCell::refresh);
    connect(&tab, &DocumentTab::modifiedChanged, this, &TabCell::refresh);
    connect(&tab, &DocumentTab::savingChanged, this, &TabCell::refresh);
    // Virtual calls do not reach a subclass during construction, and the qualified name makes that
    // plain; an override of refresh() has to do its own first update.
    TabCell::refresh();
}

bool TabCell::isActive() const
{
    return m_appState.activeTabID() == m_tabID;
}

void TabCell::setShowsFocus(bool shows)
{
    if (shows == m_showsFocus)
        return;
    m_showsFocus = shows;
    update();
}

int TabCell::busyPhase() const
{
    return m_busy->phase();
}

void TabCell::refresh()
{
    // Once the tab is destroyed the weak pointer is null, which stops the animation.
    m_busy->setRunning(m_tab && m_tab->isSaving());
    m_close->setCellState(isActive(), m_hovered);
    update();
}

void TabCell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Measured from the trailing edge: a cell 200 wide with an inset of 10 and a button 16 wide
    // puts the button at x 174.
    m_close->move(width() - m_closeInset - m_close->width(), (height() - m_close->height()) / 2);
}

void TabCell::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    refresh();
    QWidget::enterEvent(event);
}

void TabCell::leaveEvent(QEvent *event)
{
    m_hovered = false;
    refresh();
    QWidget::leaveEvent(event);
}

void TabCell::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton && clickShape().contains(event->position());
    // A press outside the shape or with another button is ignored, so it passes on to the parent
    // widget.
    event->setAccepted(m_pressed);
}

void TabCell::mouseReleaseEvent(QMouseEvent *event)
{
    // Press and release must both fall inside the shape, so dragging off the cell before letting
    // go cancels the click.
    const bool click =
        m_pressed && event->button() == Qt::LeftButton && clickShape().contains(event->position());
    // Cleared before the tab switch, so no old press is left over whatever that call sets off.
    m_pressed = false;
    if (click)
        m_appState.setActiveTabID(m_tabID);
}

DocumentTab *TabCell::tab() const
{
    return m_tab;
}
