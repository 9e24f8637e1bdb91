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

void fillRectInBands(QPainter &painter, const QRectF &rect, const QColor &color)
{
    // A fill is a span a row; cut on whole device rows, the bands cover the rows the whole fill
    // covers, however its edges round.
    constexpr int kRows = 90;
    const QTransform toDevice = painter.deviceTransform();
    const double scale = toDevice.m22();
    if (toDevice.type() > QTransform::TxScale || scale <= 0 || rect.height() * scale < 96) {
        painter.fillRect(rect, color);
        return;
    }
    // Inner edges on whole device rows; the outer ones exactly the rectangle's.
    const auto logical = [&](double device) { return (device - toDevice.dy()) / scale; };
    const double bottom = rect.bottom() * scale + toDevice.dy();
    double top = rect.top();
    for (double at = std::floor(rect.top() * scale + toDevice.dy()) + kRows; top < rect.bottom(); at += kRows) {
        const double next = at < bottom ? logical(at) : rect.bottom();
        painter.fillRect(QRectF(QPointF(rect.left(), top), QPointF(rect.right(), next)), color);
        top = next;
    }
}
