#include "app/DocumentWindow.h"

#include "app/AppState.h"
#include "app/DocumentTab.h"
#include "pdf/PDFKitView.h"

#include <QSet>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

DocumentWindow::DocumentWindow(AppState &state, QWidget *parent)
    : QMainWindow(parent), m_state(state), m_tabBar(new QTabBar), m_pages(new QStackedWidget)
{
    resize(1200, 800);
    setMinimumSize(620, 480);

    m_tabBar->setDocumentMode(true);
    m_tabBar->setExpanding(false);
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabBar);
    layout->addWidget(m_pages, 1);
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
    syncCanvases();
    showActiveTab();
}

void DocumentWindow::syncCanvases()
{
    QSet<QUuid> open;
    for (DocumentTab *tab : m_state.tabs()) {
        open.insert(tab->id());
        if (m_canvases.contains(tab->id()))
            continue;
        auto *canvas = new PDFKitView;
        canvas->bindTab(tab);
        m_pages->addWidget(canvas);
        m_canvases.insert(tab->id(), canvas);
    }
    for (auto it = m_canvases.begin(); it != m_canvases.end();) {
        if (open.contains(it.key())) {
            ++it;
            continue;
        }
        m_pages->removeWidget(it.value());
        delete it.value();
        it = m_canvases.erase(it);
    }
}

PDFKitView *DocumentWindow::currentCanvas() const
{
    DocumentTab *active = m_state.activeTab();
    return active ? m_canvases.value(active->id()) : nullptr;
}

void DocumentWindow::showActiveTab()
{
    DocumentTab *active = m_state.activeTab();
    const int index = active ? int(m_state.tabs().indexOf(active)) : -1;
    m_rebuilding = true;
    m_tabBar->setCurrentIndex(index);
    m_rebuilding = false;
    if (PDFKitView *canvas = currentCanvas())
        m_pages->setCurrentWidget(canvas);
}
