/*
 * Keeps a row of tab items in step with the application's tab list and decides how wide they are
 * and which of them are in view. A change of the list goes through syncItems, which reuses items
 * by id and then calls layOut; a resize goes straight to layOut. layOut settles the item width,
 * the scrolling flag and the number shown before it calls showFirst, which relies on the width and
 * the number. Buttons, wheel and a change of active tab also end in showFirst, so the first index
 * is clamped in one place.
 */
#include "window/DocumentTabBar.h"

#include "document/AppState.h"
#include "document/DocumentTab.h"
#include "window/DocumentTabItem.h"
#include "window/TabPlusButton.h"
#include "window/TabStripButton.h"

#include <QKeyEvent>
#include <QMenu>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kRowPadding = 4;
constexpr int kItemSpacing = 1;
constexpr int kPlusTrailing = 4;
constexpr int kSymbolSize = 11;
constexpr QSize kScrollButton(20, 28);
constexpr QSize kMenuButton(22, 28);
// One notch of an ordinary mouse wheel.
constexpr int kWheelNotch = 120;

// The narrowest an item gets before the row scrolls: the least width of the tab count's rule.
constexpr int kLeastTabWidth = 130;

// A row without items is only its two paddings, 8 wide; the general sum would count minus one gap
// and give 7. Three items of 130 need 390 + 2 + 8 = 400.
int rowWidthAt(int count, int itemWidth)
{
    if (count < 1)
        return 2 * kRowPadding;
    return count * itemWidth + (count - 1) * kItemSpacing + 2 * kRowPadding;
}

} // namespace

DocumentTabBar::DocumentTabBar(AppState &appState, QWidget *parent)
    : QWidget(parent), m_appState(appState), m_view(new QWidget(this)), m_row(new QWidget(m_view)),
      m_back(new TabStripButton(QStringLiteral("chevron.left"), kSymbolSize, kScrollButton, this)),
      m_forward(new TabStripButton(QStringLiteral("chevron.right"), kSymbolSize, kScrollButton, this)),
      m_menuButton(new TabStripButton(QStringLiteral("chevron.down"), kSymbolSize, kMenuButton, this)),
      m_menu(new QMenu(this)), m_plus(new TabPlusButton(appState, 11, 28, this))
{
    setMaximumWidth(kMaximumWidth);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(DocumentTabItem::kHeight);
    // The strip shows whatever it stands on, as a toolbar item does.
    m_view->setAutoFillBackground(false);
    m_row->setAutoFillBackground(false);

    m_back->setObjectName(QStringLiteral("tabScrollBack"));
    m_back->setToolTip(tr("Visa flikarna till vänster"));
    m_back->setAccessibleName(m_back->toolTip());
    m_forward->setObjectName(QStringLiteral("tabScrollForward"));
    m_forward->setToolTip(tr("Visa flikarna till höger"));
    m_forward->setAccessibleName(m_forward->toolTip());
    m_menuButton->setObjectName(QStringLiteral("tabMenuButton"));
    m_menuButton->setToolTip(tr("Alla flikar"));
    m_menuButton->setAccessibleName(m_menuButton->toolTip());
    setFocusPolicy(Qt::TabFocus);
    m_menuButton->setFocusPolicy(Qt::TabFocus);
    // Held down, a scroll button goes on stepping.
    m_back->setAutoRepeat(true);
    m_forward->setAutoRepeat(true);
    connect(m_back, &QAbstractButton::clicked, this, [this] { scrollBy(-1); });
    connect(m_forward, &QAbstractButton::clicked, this, [this] { scrollBy(1); });
    connect(m_menuButton, &QAbstractButton::clicked, this,
            [this] { m_menu->popup(m_menuButton->mapToGlobal(QPoint(0, m_menuButton->height()))); });
    connect(m_menu, &QMenu::aboutToShow, this, &DocumentTabBar::fillMenu);

    connect(&appState, &AppState::tabsChanged, this, &DocumentTabBar::syncItems);
    connect(&appState, &AppState::activeTabIDChanged, this, &DocumentTabBar::revealActiveItem);
    connect(&appState, &AppState::activeTabIDChanged, this, &DocumentTabBar::showFocus);
    syncItems();
}

// The count is raised to at least 1 so that an empty strip does not divide by zero. Two tabs would
// get 340 each and are held to 220, four get 170, and six would get 113 and are held to 130.
double DocumentTabBar::tabWidth(qsizetype count)
{
    return std::clamp(680.0 / double(std::max<qsizetype>(count, 1)), 130.0, 220.0);
}

int DocumentTabBar::rowWidth(qsizetype count)
{
    return rowWidthAt(int(count), qRound(tabWidth(count)));
}

// Follows the order of the tab list, since the hash has none of its own. A tab without an item yet
// is skipped, so the result can be shorter than the list until syncItems has run.
QList<DocumentTabItem *> DocumentTabBar::items() const
{
    QList<DocumentTabItem *> result;
    for (const DocumentTab *tab : m_appState.tabs())
        if (DocumentTabItem *item = m_items.value(tab->id()))
            result.append(item);
    return result;
}

bool DocumentTabBar::showsWhole(const DocumentTabItem *item) const
{
    if (!item || !item->isVisibleTo(this))
        return false;
    const QRect at(item->mapTo(m_view, QPoint(0, 0)), item->size());
    return m_view->rect().contains(at);
}

int DocumentTabBar::scrollingChromeWidth() const
{
    return m_back->width() + m_forward->width() + m_menuButton->width() + m_plus->width() + kPlusTrailing;
}

// Built from the rule's width, not from the present item width; otherwise a strip once squeezed
// would go on asking for less room.
QSize DocumentTabBar::sizeHint() const
{
    const int whole = rowWidth(m_appState.tabs().size()) + m_plus->width() + kPlusTrailing;
    return {std::min(whole, kMaximumWidth), DocumentTabItem::kHeight};
}

QSize DocumentTabBar::minimumSizeHint() const
{
    // All items at their least width, or one of them with the buttons that reach the others.
    const int count = int(m_appState.tabs().size());
    const int least = rowWidthAt(count, kLeastTabWidth) + m_plus->width() + kPlusTrailing;
    if (count <= 1)
        return {least, DocumentTabItem::kHeight};
    const int one = scrollingChromeWidth() + rowWidthAt(1, kLeastTabWidth);
    return {std::min(least, one), DocumentTabItem::kHeight};
}

void DocumentTabBar::syncItems()
{
    const QList<DocumentTab *> &tabs = m_appState.tabs();
    // Taking the items of open tabs out of m_items leaves only those of removed tabs there after
    // the loop.
    QHash<QUuid, DocumentTabItem *> kept;
    for (DocumentTab *tab : tabs) {
        DocumentTabItem *item = m_items.take(tab->id());
        if (!item)
            item = new DocumentTabItem(m_appState, *tab, qRound(tabWidth(tabs.size())), m_row);
        kept.insert(tab->id(), item);
    }
    // A removed tab's item may be the sender of the close click that removed it.
    for (DocumentTabItem *gone : std::as_const(m_items)) {
        gone->hide();
        gone->deleteLater();
    }
    m_items = kept;
    // Both size hints depend on the tab count, so the surrounding layout must be told. layOut is
    // still called directly, because a strip that keeps its size gets no resize event.
    updateGeometry();
    layOut();
    showFocus();
}

void DocumentTabBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void DocumentTabBar::layOut()
{
    const int count = int(m_appState.tabs().size());
    const int plus = m_plus->width() + kPlusTrailing;
    // The width of the tab count where the row fits; else narrower, down to the least width,
    // before the row scrolls.
    m_itemWidth = qRound(tabWidth(count));
    if (count > 0 && rowWidthAt(count, m_itemWidth) + plus > width()) {
        // Solves the row width formula for the item width, rounded down. With 500 left beside the
        // plus button and 3 tabs this gives (500 - 8 + 1) / 3 - 1 = 163, and the row then takes
        // 489 + 2 + 8 = 499.
        const int fitting = (width() - plus - 2 * kRowPadding + kItemSpacing) / count - kItemSpacing;
        m_itemWidth = std::clamp(fitting, kLeastTabWidth, m_itemWidth);
    }
    const int whole = rowWidthAt(count, m_itemWidth);
    m_scrolling = count > 1 && whole + plus > width();
    m_back->setVisible(m_scrolling);
    m_forward->setVisible(m_scrolling);
    m_menuButton->setVisible(m_scrolling);

    int x = kRowPadding;
    for (DocumentTabItem *item : items()) {
        item->setTabWidth(m_itemWidth);
        item->move(x, 0);
        x += m_itemWidth + kItemSpacing;
    }
    m_row->setFixedSize(whole, DocumentTabItem::kHeight);

    const auto centred = [this](QWidget *widget, int at) {
        widget->move(at, (height() - widget->height()) / 2);
        return at + widget->width();
    };
    if (!m_scrolling) {
        m_shown = count;
        m_view->setGeometry(std::max(0, (width() - whole - plus) / 2), 0, whole, DocumentTabItem::kHeight);
        centred(m_plus, m_view->geometry().right() + 1);
        showFirst(0);
        return;
    }
    // As many whole items as the room takes, at least one.
    const int step = m_itemWidth + kItemSpacing;
    // Each item is counted with a gap after it, so the gap the last one lacks is added to the
    // room: 400 beside the buttons gives 393, and 393 / 131 shows 3 items. The upper bound count -
    // 1 below is at least 1, since scrolling needs two tabs.
    const int room = width() - scrollingChromeWidth() - 2 * kRowPadding + kItemSpacing;
    m_shown = std::clamp(room / step, 1, count - 1);
    const int viewWidth = rowWidthAt(m_shown, m_itemWidth);
    x = std::max(0, (width() - scrollingChromeWidth() - viewWidth) / 2);
    x = centred(m_back, x);
    m_view->setGeometry(x, 0, viewWidth, DocumentTabItem::kHeight);
    x = centred(m_forward, x + viewWidth);
    x = centred(m_menuButton, x);
    centred(m_plus, x);
    // Clamps the old first index for the new count and moves the row for the new item width.
    // revealActiveItem alone would not do, as it leaves the row where it is when the active item
    // is already in view.
    showFirst(m_first);
    revealActiveItem();
}

// When no tab matches the active id the view stays. A tab beyond the right end becomes the last
// one shown: with 3 shown from index 2, index 6 moves the first index to 6 - 3 + 1 = 4.
void DocumentTabBar::revealActiveItem()
{
    const std::optional<QUuid> active = m_appState.activeTabID();
    const QList<DocumentTab *> &tabs = m_appState.tabs();
    const auto at = std::find_if(tabs.begin(), tabs.end(),
                                 [&active](const DocumentTab *tab) { return active && tab->id() == *active; });
    if (at == tabs.end())
        return;
    const int index = int(at - tabs.begin());
    if (index < m_first)
        showFirst(index);
    else if (index >= m_first + m_shown)
        showFirst(index - m_shown + 1);
}

void DocumentTabBar::scrollBy(int tabs)
{
    showFirst(m_first + tabs);
}

void DocumentTabBar::showFirst(int index)
{
    const QList<DocumentTabItem *> all = items();
    const int count = int(all.size());
    m_first = std::clamp(index, 0, std::max(0, count - m_shown));
    m_row->move(-m_first * (m_itemWidth + kItemSpacing), 0);
    // Items out of view are hidden, so that none shows in part at the view's padding.
    for (int i = 0; i < count; ++i)
        all[i]->setVisible(i >= m_first && i < m_first + m_shown);
    m_back->setEnabled(m_first > 0);
    m_forward->setEnabled(m_first + m_shown < count);
}

void DocumentTabBar::wheelEvent(QWheelEvent *event)
{
    const QPoint delta = event->angleDelta();
    if (!m_scrolling) {
        QWidget::wheelEvent(event);
        return;
    }
    // Up or left goes back; a touchpad's small steps add up to whole tabs.
    m_wheelDelta += std::abs(delta.y()) >= std::abs(delta.x()) ? delta.y() : delta.x();
    // The division rounds towards zero and the rest keeps its sign: three steps of -50 make -150,
    // which is -1 tab with -30 carried over, and scrollBy then gets 1.
    const int tabs = m_wheelDelta / kWheelNotch;
    m_wheelDelta -= tabs * kWheelNotch;
    scrollBy(-tabs);
    event->accept();
}

void DocumentTabBar::keyPressEvent(QKeyEvent *event)
{
    const QList<DocumentTab *> &tabs = m_appState.tabs();
    // Without an active tab this is -1, so Right goes to the first tab, while Left gives -2 and is
    // turned down by the range check below. That check also covers Home and End in an empty strip.
    const qsizetype at = m_appState.activeTabIndex().value_or(-1);
    qsizetype to = at;
    switch (event->key()) {
    case Qt::Key_Left:
        to = at - 1;
        break;
    case Qt::Key_Right:
        to = at + 1;
        break;
    case Qt::Key_Home:
        to = 0;
        break;
    case Qt::Key_End:
        to = tabs.size() - 1;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    if (to >= 0 && to < tabs.size() && to != at)
        m_appState.setActiveTabID(tabs[to]->id());
}

void DocumentTabBar::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    showFocus();
}

void DocumentTabBar::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    showFocus();
}

void DocumentTabBar::showFocus()
{
    for (DocumentTabItem *item : std::as_const(m_items))
        item->setShowsFocus(hasFocus() && item->isActive());
}

// Runs each time the menu is about to open, so the titles and the checked entry are current.
void DocumentTabBar::fillMenu()
{
    m_menu->clear();
    const std::optional<QUuid> active = m_appState.activeTabID();
    for (const DocumentTab *tab : m_appState.tabs()) {
        // An ampersand in a file name is text, not a shortcut mark.
        QAction *entry = m_menu->addAction(QString(tab->title()).replace(QLatin1Char('&'), QStringLiteral("&&")));
        entry->setCheckable(true);
        entry->setChecked(active && tab->id() == *active);
        // The id is captured, not the tab pointer, which could be gone by the time the entry is
        // triggered.
        connect(entry, &QAction::triggered, this, [this, id = tab->id()] { m_appState.setActiveTabID(id); });
    }
}
