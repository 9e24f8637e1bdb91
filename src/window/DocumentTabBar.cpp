#include "window/DocumentTabBar.h"

#include "document/AppState.h"
#include "window/DocumentTabItem.h"
#include "window/TabPlusButton.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace {

constexpr int kRowPadding = 4;
constexpr int kItemSpacing = 1;
constexpr int kPlusTrailing = 4;

// The tab area: as wide as the row when there is room, narrower (scrolling) when there is not.
// Without scroll bars an ordinary mouse wheel is the only way along the row, so it scrolls sideways.
class TabScrollArea : public QScrollArea {
public:
    explicit TabScrollArea(QWidget *parent) : QScrollArea(parent)
    {
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setWidgetResizable(false);
        setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        setFixedHeight(DocumentTabItem::kHeight);
        viewport()->setAutoFillBackground(false);
    }

    QSize sizeHint() const override { return {widget() ? widget()->width() : 0, DocumentTabItem::kHeight}; }
    QSize minimumSizeHint() const override { return {0, DocumentTabItem::kHeight}; }

protected:
    void wheelEvent(QWheelEvent *event) override
    {
        const QPoint delta = event->angleDelta();
        QScrollBar *bar = horizontalScrollBar();
        if (bar->maximum() > 0 && std::abs(delta.y()) > std::abs(delta.x())) {
            bar->setValue(bar->value() - delta.y() * bar->singleStep() / 40);
            event->accept();
            return;
        }
        QScrollArea::wheelEvent(event);
    }
};

} // namespace

DocumentTabBar::DocumentTabBar(AppState &appState, QWidget *parent)
    : QWidget(parent), m_appState(appState), m_area(new TabScrollArea(this)), m_row(new QWidget),
      m_plus(new TabPlusButton(appState, 11, 28, this))
{
    setMaximumWidth(kMaximumWidth);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_area->setWidget(m_row);
    // The strip shows whatever it stands on, as a toolbar item does.
    m_row->setAutoFillBackground(false);
    m_area->horizontalScrollBar()->setSingleStep(20);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Centred in the room it gets, like the toolbar's principal item.
    layout->addStretch(1);
    layout->addWidget(m_area, 0, Qt::AlignVCenter);
    layout->addWidget(m_plus, 0, Qt::AlignVCenter);
    layout->addSpacing(kPlusTrailing);
    layout->addStretch(1);

    connect(&appState, &AppState::tabsChanged, this, &DocumentTabBar::syncItems);
    connect(&appState, &AppState::activeTabIDChanged, this, &DocumentTabBar::scheduleReveal);
    syncItems();
}

double DocumentTabBar::tabWidth(qsizetype count)
{
    return std::clamp(680.0 / double(std::max<qsizetype>(count, 1)), 130.0, 220.0);
}

int DocumentTabBar::rowWidth(qsizetype count)
{
    if (count < 1)
        return 2 * kRowPadding;
    return int(count) * qRound(tabWidth(count)) + int(count - 1) * kItemSpacing + 2 * kRowPadding;
}

QList<DocumentTabItem *> DocumentTabBar::items() const
{
    QList<DocumentTabItem *> result;
    for (const DocumentTab *tab : m_appState.tabs())
        if (DocumentTabItem *item = m_items.value(tab->id()))
            result.append(item);
    return result;
}

bool DocumentTabBar::isScrolling() const
{
    return m_row->width() > m_area->viewport()->width();
}

QSize DocumentTabBar::sizeHint() const
{
    const int width = m_row->width() + m_plus->width() + kPlusTrailing;
    return {std::min(width, kMaximumWidth), DocumentTabItem::kHeight};
}

QSize DocumentTabBar::minimumSizeHint() const
{
    return {m_plus->width() + kPlusTrailing, DocumentTabItem::kHeight};
}

void DocumentTabBar::syncItems()
{
    const QList<DocumentTab *> &tabs = m_appState.tabs();
    const int width = qRound(tabWidth(tabs.size()));

    QHash<QUuid, DocumentTabItem *> kept;
    int x = kRowPadding;
    for (DocumentTab *tab : tabs) {
        DocumentTabItem *item = m_items.take(tab->id());
        if (!item) {
            item = new DocumentTabItem(m_appState, *tab, width, m_row);
            item->show();
        }
        item->setTabWidth(width);
        item->move(x, 0);
        x += width + kItemSpacing;
        kept.insert(tab->id(), item);
    }
    // A removed tab's item may be the sender of the close click that removed it.
    for (DocumentTabItem *gone : std::as_const(m_items)) {
        gone->hide();
        gone->deleteLater();
    }
    m_items = kept;

    m_row->setFixedSize(rowWidth(tabs.size()), DocumentTabItem::kHeight);
    m_area->updateGeometry();
    updateGeometry();
    scheduleReveal();
}

void DocumentTabBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    scheduleReveal();
}

void DocumentTabBar::scheduleReveal()
{
    if (m_revealScheduled)
        return;
    m_revealScheduled = true;
    // Queued: a new row width reaches the scroll area only with the next layout pass.
    QMetaObject::invokeMethod(this, &DocumentTabBar::revealActiveItem, Qt::QueuedConnection);
}

void DocumentTabBar::revealActiveItem()
{
    m_revealScheduled = false;
    const std::optional<QUuid> active = m_appState.activeTabID();
    if (DocumentTabItem *item = active ? m_items.value(*active) : nullptr)
        m_area->ensureWidgetVisible(item, 0, 0);
}
