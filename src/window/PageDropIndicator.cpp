#include "window/PageDropIndicator.h"

#include "window/TabStripPainting.h"

#include <QPainter>

PageDropIndicator::PageDropIndicator(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void PageDropIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(tabstrip::roundedShape(QRectF(rect()), height() / 2.0), tabstrip::accent(palette()));
}
