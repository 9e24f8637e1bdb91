#include "canvas/PopoverPlacement.h"

#include <QWidget>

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

void showPopoverBelow(QWidget *popup, QWidget *anchor, QPointF viewPoint)
{
    const QPoint global = anchor->mapToGlobal(viewPoint.toPoint());
    popup->move(global.x() - popup->width() / 2, global.y() + 1);
    popup->show();
}
