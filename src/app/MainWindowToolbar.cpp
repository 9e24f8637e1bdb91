#include "app/MainWindowToolbar.h"

#include "app/DocumentToolbar.h"
#include "app/PageNavigator.h"
#include "app/SidebarToggleAction.h"
#include "app/ToolbarOverflowRow.h"
#include "app/ToolbarRow.h"
#include "app/ToolbarSearchField.h"
#include "app/ViewModePicker.h"
#include "document/AppState.h"
#include "settings/SettingsStore.h"

#include <QApplication>
#include <QEvent>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr int kMaxTabStripWidth = 720;
constexpr int kSpacing = 6;

// The least width a widget asks for, at least what it would like when that is less.
int wantedWidth(const QWidget *widget)
{
    return std::max(
        {widget->sizeHint().width(), widget->minimumSizeHint().width(), widget->minimumWidth(), 0});
}

int wantedHeight(const QWidget *widget)
{
    return std::max({widget->sizeHint().height(), widget->minimumSizeHint().height(), 0});
}

// The widgets inside item that take the focus with Tab, from left to right as they stand.
QList<QWidget *> tabStops(QWidget *item)
{
    QList<QWidget *> stops;
    if ((item->focusPolicy() & Qt::TabFocus) == Qt::TabFocus)
        stops.append(item);
    for (QWidget *child : item->findChildren<QWidget *>())
        if ((child->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !child->isWindow())
            stops.append(child);
    std::stable_sort(stops.begin(), stops.end(), [item](const QWidget *a, const QWidget *b) {
        return a->mapTo(item, QPoint()).x() < b->mapTo(item, QPoint()).x();
    });
    return stops;
}

} // namespace

MainWindowToolbar::MainWindowToolbar(AppState &state, SettingsStore &settings, SyncEngine *sync,
                                     QWidget *parent)
    : QToolBar(parent), m_state(state), m_settings(settings),
      m_sidebarToggle(new SidebarToggleAction(state, this)),
      m_row(new ToolbarRow([this] { layOutRow(); }, [this] { return rowHint(); }, this)),
      m_sidebarButton(new QToolButton(m_row)), m_pageNavigator(new PageNavigator(state, m_row)),
      m_viewModePicker(new ViewModePicker(state, m_row)), m_searchField(new ToolbarSearchField(state, m_row)),
      m_document(new DocumentToolbar(state, sync, m_row)), m_overflowButton(new QToolButton(m_row))
{
    setObjectName(QStringLiteral("mainWindowToolbar"));
    setMovable(false);
    setFloatable(false);
    // Shown and hidden by the current tab alone, so the window's toolbar menu offers no toggle.
    toggleViewAction()->setVisible(false);

    m_sidebarButton->setDefaultAction(m_sidebarToggle);
    m_sidebarButton->setAutoRaise(true);
    m_sidebarButton->setIconSize(iconSize());
    connect(this, &QToolBar::iconSizeChanged, m_sidebarButton, &QToolButton::setIconSize);

    m_overflowButton->setObjectName(QStringLiteral("toolbarOverflowButton"));
    m_overflowButton->setIcon(style()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton));
    m_overflowButton->setAutoRaise(true);
    m_overflowButton->setToolTip(tr("Fler"));
    m_overflowButton->setAccessibleName(tr("Fler"));
    m_overflowButton->hide();
    connect(m_overflowButton, &QToolButton::clicked, this, &MainWindowToolbar::toggleOverflowRow);

    addWidget(m_row);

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
    strip->setParent(m_row);
    strip->setVisible(showsStrip());
    QCoreApplication::postEvent(m_row, new QEvent(QEvent::LayoutRequest));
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

bool MainWindowToolbar::showsStrip() const
{
    return m_settings.tabBarStyle() == TabBarStyle::toolbar;
}

void MainWindowToolbar::followTabBarStyle()
{
    if (m_strip)
        m_strip->setVisible(showsStrip());
}

ToolbarMeasures MainWindowToolbar::measures() const
{
    ToolbarMeasures m;
    m.fixed = wantedWidth(m_sidebarButton);
    m.pageNavigator = wantedWidth(m_pageNavigator);
    m.viewPicker = wantedWidth(m_viewModePicker);
    if (m_strip && showsStrip()) {
        const int least = std::min(
            kMaxTabStripWidth, std::max({m_strip->minimumSizeHint().width(), m_strip->minimumWidth(), 0}));
        m.strip =
            ToolbarMeasures::Range{std::clamp(m_strip->sizeHint().width(), least, kMaxTabStripWidth), least};
    }
    m.search = {m_searchField->maximumWidth(), m_searchField->minimumWidth()};
    m.group = m_document->levelWidths();
    m.overflowButton = wantedWidth(m_overflowButton);
    m.spacing = kSpacing;
    return m;
}

QSize MainWindowToolbar::rowHint() const
{
    // As wide as every item at its preferred width.
    constexpr int roomy = 1 << 20;
    const int width = roomy - planToolbar(measures(), roomy).leftover;
    int height = 0;
    for (const QWidget *item : std::initializer_list<const QWidget *>{
             m_sidebarButton, m_pageNavigator, m_viewModePicker, m_searchField, m_document, m_overflowButton})
        height = std::max(height, wantedHeight(item));
    if (m_strip && showsStrip())
        height = std::max(height, wantedHeight(m_strip));
    return {width, height};
}

void MainWindowToolbar::layOutRow()
{
    if (m_row->width() <= 0)
        return;
    const ToolbarMeasures m = measures();
    const ToolbarPlan plan = planToolbar(m, m_row->width());
    // A row opened for another layout no longer says what is hidden.
    if (m_overflowRow && !(plan == m_plan))
        m_overflowRow->close();
    m_plan = plan;
    m_document->setLevel(plan.groupLevel);
    m_viewModePicker->setVisible(plan.viewPickerShown);
    m_pageNavigator->setVisible(plan.pageNavigatorShown);
    m_overflowButton->setVisible(plan.overflows());

    const int height = m_row->height();
    const auto place = [height](QWidget *item, int x, int width) {
        const int itemHeight = std::min(height, wantedHeight(item));
        item->setGeometry(x, (height - itemHeight) / 2, width, itemHeight);
    };
    int left = 0;
    const auto fromLeft = [&](QWidget *item, int width) {
        place(item, left, width);
        left += width + kSpacing;
    };
    fromLeft(m_sidebarButton, m.fixed);
    if (plan.pageNavigatorShown)
        fromLeft(m_pageNavigator, m.pageNavigator);
    if (plan.viewPickerShown)
        fromLeft(m_viewModePicker, m.viewPicker);

    int right = m_row->width();
    const auto fromRight = [&](QWidget *item, int width) {
        right -= width;
        place(item, right, width);
        right -= kSpacing;
    };
    if (plan.overflows())
        fromRight(m_overflowButton, m.overflowButton);
    fromRight(m_document, std::max(m_document->sizeHint().width(), 0));
    fromRight(m_searchField, plan.searchWidth);

    if (m_strip && m.strip) {
        int width = plan.stripWidth;
        // A strip that asks for room takes its share of what is left, as the space around it does.
        if (m_strip->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag)
            width = std::min(std::min(kMaxTabStripWidth, m_strip->maximumWidth()),
                             width + std::max(0, plan.leftover) / 3);
        // Centred in the room between the items before and after it.
        place(m_strip, left + std::max(0, (right + kSpacing - left - width) / 2), width);
    }
    orderFocus();
}

void MainWindowToolbar::orderFocus()
{
    QList<QWidget *> stops;
    for (QWidget *item :
         std::initializer_list<QWidget *>{m_sidebarButton, m_pageNavigator, m_viewModePicker, m_strip,
                                          m_searchField, m_document, m_overflowButton})
        if (item)
            stops.append(tabStops(item));
    for (qsizetype at = 1; at < stops.size(); ++at)
        QWidget::setTabOrder(stops[at - 1], stops[at]);
}

void MainWindowToolbar::toggleOverflowRow()
{
    if (m_overflowRow) {
        m_overflowRow->close();
        return;
    }
    auto *row = new ToolbarOverflowRow(this);
    QList<QWidget *> items;
    if (!m_plan.viewPickerShown)
        items.append(new ViewModePicker(m_state, row));
    if (!m_plan.pageNavigatorShown)
        items.append(new PageNavigator(m_state, row));
    items.append(m_document->makeStandIns(row, m_overflowButton));
    row->setItems(items);
    m_overflowRow = row;
    row->showBelow(m_overflowButton);
}
