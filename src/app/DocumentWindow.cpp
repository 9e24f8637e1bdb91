#include "app/DocumentWindow.h"

#include "app/AppState.h"

#include <QShowEvent>
#include <QTabBar>
#include <QVBoxLayout>

DocumentWindow::DocumentWindow(AppState &state, QWidget *parent)
    : QMainWindow(parent), m_state(state), m_tabBar(new QTabBar)
{
    resize(1200, 800);
    setMinimumSize(620, 480);

    m_tabBar->setDocumentMode(true);
    m_tabBar->setExpanding(false);
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabBar);
    layout->addStretch();
    setCentralWidget(content);

    connect(&m_state, &AppState::tabsChanged, this, &DocumentWindow::rebuildTabs);
    connect(&m_state, &AppState::activeTabIDChanged, this, &DocumentWindow::showActiveTab);
    connect(m_tabBar, &QTabBar::currentChanged, this, [this](int index) {
        if (m_rebuilding || index < 0 || index >= m_state.tabs().size())
            return;
        m_state.setActiveTabID(m_state.tabs()[index]->id());
    });
    rebuildTabs();
}

void DocumentWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    emit firstShown();
}

void DocumentWindow::rebuildTabs()
{
    m_rebuilding = true;
    while (m_tabBar->count() > 0)
        m_tabBar->removeTab(0);
    for (DocumentTab *tab : m_state.tabs()) {
        m_tabBar->addTab(tab->title());
        tab->disconnect(this);
        connect(tab, &DocumentTab::titleChanged, this, [this, tab] {
            const int at = int(m_state.tabs().indexOf(tab));
            if (at >= 0 && at < m_tabBar->count())
                m_tabBar->setTabText(at, tab->title());
        });
    }
    m_rebuilding = false;
    showActiveTab();
}

void DocumentWindow::showActiveTab()
{
    DocumentTab *active = m_state.activeTab();
    const int index = active ? int(m_state.tabs().indexOf(active)) : -1;
    m_rebuilding = true;
    m_tabBar->setCurrentIndex(index);
    m_rebuilding = false;
}
