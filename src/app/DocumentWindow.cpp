#include "app/DocumentWindow.h"

#include "app/CloseAfterConfirming.h"
#include "app/ContentView.h"
#include "app/MainWindowToolbar.h"
#include "app/UnsavedChangesPrompt.h"
#include "document/AppState.h"
#include "document/CurrentTabBinding.h"
#include "document/DocumentTab.h"
#include "platform/os/ApplicationIdentity.h"
#include "window/DocumentTabBar.h"
#include "window/TabBarRowView.h"

#include <QCloseEvent>
#include <QShowEvent>

DocumentWindow::DocumentWindow(AppState &state, SettingsStore &settings, SyncEngine *sync, QWidget *parent)
    : QMainWindow(parent), m_state(state), m_content(new ContentView(state, settings, sync)),
      m_toolbar(new MainWindowToolbar(state, settings, sync))
{
    resize(1200, 800);
    setMinimumSize(620, 480);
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

void DocumentWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    emit firstShown();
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
