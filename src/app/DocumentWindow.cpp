#include "app/DocumentWindow.h"

#include "app/CloseAfterConfirming.h"
#include "app/ContentView.h"
#include "app/MainWindowToolbar.h"
#include "app/UnsavedChangesPrompt.h"
#include "app/WindowPlacement.h"
#include "document/AppState.h"
#include "document/CurrentTabBinding.h"
#include "document/DocumentTab.h"
#include "platform/os/ApplicationIdentity.h"
#include "window/DocumentTabBar.h"
#include "window/TabBarRowView.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>

DocumentWindow::DocumentWindow(AppState &state, SettingsStore &settings, SyncEngine *sync, QWidget *parent)
    : QMainWindow(parent), m_state(state), m_content(new ContentView(state, settings, sync)),
      m_toolbar(new MainWindowToolbar(state, settings, sync))
{
    setMinimumSize(kMinimumSize);
    place({});
    setCentralWidget(m_content);
    m_content->setTabRow(new TabBarRowView(state));
    m_toolbar->setTabStrip(new DocumentTabBar(state));
    addToolBar(Qt::TopToolBarArea, m_toolbar);
    new UnsavedChangesPrompt(state, m_content); // lives as long as the content
    new CurrentTabBinding(
        state,
        [this](DocumentTab &tab) {
            return QList<QMetaObject::Connection>{
                connect(&tab, &DocumentTab::titleChanged, this, &DocumentWindow::showTitle)};
        },
        [this] { showTitle(); }, this);
}

QString DocumentWindow::titleFor(const DocumentTab *tab)
{
    if (!tab)
        return platform::kApplicationDisplayName;
    return tab->title() + QStringLiteral(" — ") + platform::kApplicationDisplayName;
}

void DocumentWindow::showTitle()
{
    setWindowTitle(titleFor(m_state.activeTab()));
}

PDFKitView *DocumentWindow::currentCanvas() const
{
    return m_content->currentCanvas();
}

void DocumentWindow::place(const QMargins &frame)
{
    const QScreen *on = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!on)
        return;
    const QRect geometry = WindowPlacement::contentGeometry(
        kPreferredSize, kMinimumSize, on->availableGeometry(), frame, on->devicePixelRatio());
    resize(geometry.size());
    // A window's position is its frame's corner.
    move(geometry.topLeft() - QPoint(frame.left(), frame.top()));
    m_placedSize = geometry.size();
}

void DocumentWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // The frame is known once the window is on screen: the first exposure places it again, so
    // that its title bar and edges lie inside the screen's free area too.
    if (QWindow *handle = windowHandle())
        handle->installEventFilter(this);
    emit firstShown();
}

bool DocumentWindow::eventFilter(QObject *watched, QEvent *event)
{
    QWindow *handle = windowHandle();
    if (watched == handle && event->type() == QEvent::Expose && handle->isExposed()) {
        handle->removeEventFilter(this);
        // Unless someone sized the window meanwhile; a window manager that made it smaller to keep
        // its frame on screen did not.
        const QScreen *on = screen();
        if (m_placedSize && WindowPlacement::isAsPlaced(*m_placedSize, size(), handle->frameMargins()) &&
            on && !on->availableGeometry().contains(frameGeometry()))
            place(handle->frameMargins());
        m_placedSize.reset();
    }
    return QMainWindow::eventFilter(watched, event);
}

void DocumentWindow::closeEvent(QCloseEvent *event)
{
    if (m_mayClose) {
        m_mayClose = false;
        QMainWindow::closeEvent(event);
        emit closeConfirmed();
        return;
    }
    // The question runs from the event loop; the window closes again once it is answered.
    event->ignore();
    // The answer may come at once, still inside this event, where a second close would be ignored.
    closeAfterConfirming(m_state, this, [this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_mayClose = true;
                close();
            },
            Qt::QueuedConnection);
    });
}
