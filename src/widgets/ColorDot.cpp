/*
 * Paints a colour as an antialiased dot, straight into a painter or into the pixmaps of an icon.
 */
#include "widgets/ColorDot.h"

#include <QPainter>
#include <QPixmap>

void fillDot(QPainter &painter, const QColor &color, const QRectF &rect)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(rect.adjusted(1, 1, -1, -1));
    painter.restore();
}

QIcon colorDotIcon(const QColor &color, int size)
{
    QIcon icon;
    // One pixmap for each pixel ratio, 10 and 20 pixels wide at size 10; the ratio set on the
    // pixmap lets both be painted in the same coordinates.
    for (const int scale : {1, 2}) {
        QPixmap pixmap(size * scale, size * scale);
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        fillDot(painter, color, QRectF(0, 0, size, size));
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
