#include "widgets/BandedImage.h"

#include <QImage>
#include <QPainter>

#include <cmath>

void drawImageInBands(QPainter &painter, const QRectF &target, const QImage &image)
{
    // Device rows per band: at most three spans a row under a rounded clip stay below 96.
    constexpr int kRows = 30;
    const QTransform toDevice = painter.deviceTransform();
    if (!toDevice.isInvertible() || toDevice.isRotating()) {
        painter.drawImage(target, image);
        return;
    }
    const QTransform fromDevice = toDevice.inverted();
    const QRectF device = toDevice.mapRect(target);
    const int top = int(std::floor(device.top()));
    const int bottom = int(std::ceil(device.bottom()));
    const int left = int(std::floor(device.left()));
    const int width = int(std::ceil(device.right())) - left;
    for (int y = top; y < bottom; y += kRows) {
        painter.save();
        painter.setClipRect(fromDevice.mapRect(QRectF(left, y, width, std::min(kRows, bottom - y))),
                            Qt::IntersectClip);
        painter.drawImage(target, image);
        painter.restore();
    }
}
