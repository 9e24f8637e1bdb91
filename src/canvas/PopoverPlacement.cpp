#include "canvas/PopoverPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// Room between the anchor and the popover, so the popover never touches what it edits.
constexpr int kGap = 4;

// start moved so that a length fits in [low, high]; the low end wins when it cannot.
int shiftedInside(int start, int length, int low, int high)
{
    return std::max(low, std::min(start, high - length + 1));
}

} // namespace

QRect bottomUpFrame(int parentHeight, int x, int y, int width, int height)
{
    return QRect(x, parentHeight - y - height, width, height);
}

QFont popoverFont(double size, QFont::Weight weight)
{
    QFont font;
    font.setPointSizeF(size);
    font.setWeight(weight);
    return font;
}

QRect popoverFrame(QSize size, const QRect &anchor, const QRect &available)
{
    const int centredX = anchor.center().x() - size.width() / 2;
    const int centredY = anchor.center().y() - size.height() / 2;
    const int x = shiftedInside(centredX, size.width(), available.left(), available.right());
    const int y = shiftedInside(centredY, size.height(), available.top(), available.bottom());
    const QRect candidates[] = {
        QRect(QPoint(x, anchor.bottom() + 1 + kGap), size),
        QRect(QPoint(x, anchor.top() - kGap - size.height()), size),
        QRect(QPoint(anchor.right() + 1 + kGap, y), size),
        QRect(QPoint(anchor.left() - kGap - size.width(), y), size),
    };
    for (const QRect &frame : candidates)
        if (available.contains(frame))
            return frame;
    return QRect(QPoint(x, shiftedInside(anchor.bottom() + 1 + kGap, size.height(), available.top(),
                                         available.bottom())),
                 size);
}

void showPopover(QWidget *popup, QWidget *anchorWidget, const QRectF &anchor)
{
    QRect local = anchor.toAlignedRect();
    // A frame partly scrolled out of sight: the popover goes by the part the user sees.
    const QRect seen = local.intersected(anchorWidget->rect());
    if (!seen.isEmpty())
        local = seen;
    const QRect global(anchorWidget->mapToGlobal(local.topLeft()), local.size());
    const QScreen *screen = QGuiApplication::screenAt(global.center());
    if (!screen)
        screen = anchorWidget->screen();
    const QRect available =
        screen ? screen->availableGeometry() : global.adjusted(-10000, -10000, 10000, 10000);
    // Popups have no window frame: the geometry is the frame the user sees.
    popup->setGeometry(
        popoverFrame(popup->size(), global, popoverArea(popup->size(), anchorWidget, available)));
    popup->show();
}

QRect popoverArea(QSize size, const QWidget *view, const QRect &available)
{
    const QRect seen = QRect(view->mapToGlobal(QPoint(0, 0)), view->size()).intersected(available);
    QRect area = available;
    // Along each axis on its own: a view too short for the popover still keeps it beside it.
    if (size.width() <= seen.width()) {
        area.setLeft(seen.left());
        area.setRight(seen.right());
    }
    if (size.height() <= seen.height()) {
        area.setTop(seen.top());
        area.setBottom(seen.bottom());
    }
    return area;
}

QRectF pointAnchor(QPointF point)
{
    return QRectF(point.toPoint(), QSizeF(1, 1));
}
