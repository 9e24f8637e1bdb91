#include "app/MainWindowToolbar.h"

#include "app/DocumentToolbar.h"
#include "app/PageNavigator.h"
#include "app/SidebarToggleAction.h"
#include "app/ToolbarSearchField.h"
#include "app/ViewModePicker.h"
#include "document/AppState.h"
#include "settings/SettingsStore.h"

#include <QEvent>
#include <QHBoxLayout>

namespace {

constexpr int maxTabStripWidth = 720;

QWidget *expandingSpacer(QWidget *parent)
{
    auto *spacer = new QWidget(parent);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return spacer;
}

} // namespace

MainWindowToolbar::MainWindowToolbar(AppState &state, SettingsStore &settings, SyncEngine *sync,
                                     QWidget *parent)
    : QToolBar(parent), m_state(state), m_settings(settings),
      m_sidebarToggle(new SidebarToggleAction(state, this)), m_pageNavigator(new PageNavigator(state, this)),
      m_viewModePicker(new ViewModePicker(state, this)), m_stripSlot(new QWidget(this)),
      m_searchField(new ToolbarSearchField(state, this)), m_document(new DocumentToolbar(state, sync, this))
{
    setObjectName(QStringLiteral("mainWindowToolbar"));
    setMovable(false);
    setFloatable(false);
    // Shown and hidden by the current tab alone, so the window's toolbar menu offers no toggle.
    toggleViewAction()->setVisible(false);

    m_stripSlot->setMaximumWidth(maxTabStripWidth);
    m_stripSlot->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *stripLayout = new QHBoxLayout(m_stripSlot);
    stripLayout->setContentsMargins(0, 0, 0, 0);
    stripLayout->setSpacing(0);

    addAction(m_sidebarToggle);
    addWidget(m_pageNavigator);
    addWidget(m_viewModePicker);
    addWidget(expandingSpacer(this));
    m_stripSlotAction = addWidget(m_stripSlot);
    addWidget(expandingSpacer(this));
    addWidget(m_searchField);
    addWidget(m_document);

    connect(&state, &AppState::tabsChanged, this, &MainWindowToolbar::followTabs);
    connect(&state, &AppState::activeTabIDChanged, this, &MainWindowToolbar::followTabs);
    connect(&settings, &SettingsStore::tabBarStyleChanged, this, &MainWindowToolbar::followTabBarStyle);
    followTabs();
    followTabBarStyle();
}

void MainWindowToolbar::setTabStrip(QWidget *strip)
{
    if (strip == m_strip)
        return;
    if (m_strip)
        m_strip->deleteLater();
    m_strip = strip;
    if (!strip)
        return;
    m_stripSlot->layout()->addWidget(strip);
    strip->show(); // a child added to a shown toolbar stays hidden otherwise
}

void MainWindowToolbar::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ParentChange)
        followTabs();
    QToolBar::changeEvent(event);
}

void MainWindowToolbar::followTabs()
{
    const bool shown = m_state.activeTab() != nullptr;
    // Showing a toolbar without a parent would open it as a window of its own; the parent it gets
    // later applies the state.
    if (shown && !parentWidget())
        return;
    setVisible(shown);
}

void MainWindowToolbar::followTabBarStyle()
{
    m_stripSlotAction->setVisible(m_settings.tabBarStyle() == TabBarStyle::toolbar);
}
