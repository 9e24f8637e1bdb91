/*
 * Lays out one painted cell per open tab, followed by the plus button. The window state's
 * tabsChanged signal runs syncCells(), which reuses cells by tab id, creates those lacking, drops
 * those left over and puts them all back in tab order. The cell class here supplies drawing and
 * click area, while its base TabCell handles hovering, clicks and repaints. The hash of cells has
 * no order, so cells() takes it from the tab list.
 */
#include "window/TabBarRowView.h"

#include "document/AppState.h"
#include "document/DocumentTab.h"
#include "widgets/BusyIndicator.h"
#include "widgets/SystemSymbol.h"
#include "window/TabCell.h"
#include "window/TabCloseButton.h"
#include "window/TabPlusButton.h"
#include "window/TabStripPainting.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace {

// Together with the layout's margins of 4 above and below this fills the row: 30 + 4 + 4 =
// kHeight, 38.
constexpr int kCellHeight = 30;
constexpr int kCellPadding = 10;
constexpr int kSpacing = 5;
constexpr int kSymbol = 12;
constexpr int kDot = 5;

// One tab of the row: a capsule while active or hovered; no tooltip.
class NativeTabCell : public TabCell {
public:
    NativeTabCell(AppState &appState, DocumentTab &tab, QWidget *parent)
        : TabCell(appState, tab, kCellPadding, parent)
    {
        setFixedHeight(kCellHeight);
        setMinimumWidth(0);
        // Ignoring the size hint, with a minimum width of 0, lets the cells shrink as tabs are
        // added, so the row need not scroll.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }

protected:
    // Covers the full cell, a little more than the painted capsule, but leaves out the corners
    // beyond the round ends.
    QPainterPath clickShape() const override { return capsule(QRectF(rect())); }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool active = isActive();
        const QPainterPath background = capsule(QRectF(rect()).adjusted(1, 1, -1, -2));
        tabstrip::paintCellBackground(painter, background, palette(), active, isHovered(), 2, 0.5);
        // The tab can be gone while its cell still waits for deletion; then only the background is
        // drawn.
        if (!tab())
            return;

        const QRectF icon(kCellPadding, (height() - kSymbol) / 2.0, kSymbol, kSymbol);
        if (tab()->isSaving()) {
            paintBusyIndicator(painter, icon.center(), kSymbol, busyPhase(), tabstrip::secondary(palette()));
        } else {
            const QColor color = active ? tabstrip::accent(palette()) : tabstrip::secondary(palette());
            const QPixmap symbol =
                tintedSystemSymbol(QStringLiteral("doc.fill"), kSymbol, color, devicePixelRatioF());
            // The source rectangle counts the pixmap's own pixels, so the whole symbol lands in
            // the 12-point square at any screen scale.
            painter.drawPixmap(icon, symbol, QRectF(QPointF(0, 0), symbol.size()));
            if (tab()->isModified()) {
                // Sits on the symbol's top-trailing corner, 4 points out and 3 up.
                painter.setPen(Qt::NoPen);
                painter.setBrush(tabstrip::accent(palette()));
                // The symbol spans x 10 to 22 and starts at y 9, so the dot covers x 21 to 26 and
                // y 6 to 11, ending just before the title at 27.
                painter.drawEllipse(QRectF(icon.right() + 4 - kDot, icon.top() - 3, kDot, kDot));
            }
        }

        QFont font = this->font();
        font.setPixelSize(tabstrip::kTitlePixelSize);
        painter.setFont(font);
        painter.setPen(active ? tabstrip::primary(palette()) : tabstrip::secondary(palette()));
        const int left = kCellPadding + kSymbol + kSpacing;
        // The title runs from 27 to 5 short of the close button: with the button at x 100 it gets
        // 68. In a very narrow cell the difference turns negative and is held at 0.
        const QRect titleRect(left, 0, std::max(0, closeButton()->x() - kSpacing - left), height());
        painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(font).elidedText(tab()->title(), Qt::ElideRight, titleRect.width()));
    }

private:
    static QPainterPath capsule(const QRectF &rect)
    {
        return tabstrip::roundedShape(rect, rect.height() / 2);
    }
};

} // namespace

TabBarRowView::TabBarRowView(AppState &appState, QWidget *parent)
    : QWidget(parent), m_appState(appState), m_layout(new QHBoxLayout(this)),
      m_plus(new TabPlusButton(appState, 12, 30, this))
{
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_layout->setContentsMargins(6, 4, 6, 4);
    m_layout->setSpacing(4);
    // Added first, yet it stays last: syncCells() inserts the cells from index 0 and so pushes it
    // to the end.
    m_layout->addWidget(m_plus);
    connect(&appState, &AppState::tabsChanged, this, &TabBarRowView::syncCells);
    syncCells();
}

QList<TabCell *> TabBarRowView::cells() const
{
    QList<TabCell *> result;
    for (const DocumentTab *tab : m_appState.tabs())
        if (TabCell *cell = m_cells.value(tab->id()))
            result.append(cell);
    return result;
}

void TabBarRowView::syncCells()
{
    QHash<QUuid, TabCell *> kept;
    for (DocumentTab *tab : m_appState.tabs()) {
        // Taking the cell out of the old hash means that whatever remains there after the loop
        // belongs to closed tabs.
        TabCell *cell = m_cells.take(tab->id());
        if (!cell)
            cell = new NativeTabCell(m_appState, *tab, this);
        // Kept cells leave the layout here and return below in the new order; for a new cell this
        // does nothing.
        m_layout->removeWidget(cell);
        kept.insert(tab->id(), cell);
    }
    // A removed tab's cell may be the sender of the close click that removed it.
    for (TabCell *gone : std::as_const(m_cells)) {
        m_layout->removeWidget(gone);
        // Deletion waits for the event loop, so the cell is hidden now to vanish at once.
        gone->hide();
        gone->deleteLater();
    }
    m_cells = kept;
    int index = 0;
    for (TabCell *cell : cells()) {
        // An equal stretch of 1 shares the width evenly among the cells.
        m_layout->insertWidget(index++, cell, 1);
        cell->show();
    }
}

void TabBarRowView::paintEvent(QPaintEvent *)
{
    // The bar's own background, as the toolbar has.
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
}
