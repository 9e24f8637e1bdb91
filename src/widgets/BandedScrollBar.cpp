#include "widgets/BandedScrollBar.h"

#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

BandedScrollBar::BandedScrollBar(Qt::Orientation orientation, QWidget *parent) : QScrollBar(orientation, parent) {}

void BandedScrollBar::paintEvent(QPaintEvent *event)
{
    // The bands are cut by the paint engine's system clip, the part of the device this paint
    // may touch: the style sets clips of its own, which replace a painter's clip but stay
    // inside the system clip.
    QPaintEngine *engine = nullptr;
    QTransform toDevice;
    {
        QPainter probe(this);
        engine = probe.paintEngine();
        toDevice = probe.deviceTransform();
    }
    if (!engine || toDevice.isRotating()) {
        QScrollBar::paintEvent(event);
        return;
    }
    const QRegion whole = engine->systemClip();
    const QRect device = toDevice.mapRect(QRectF(event->rect())).toAlignedRect();
    // Device pixels a band: a span a row for the fills, fewer than 96 a band.
    constexpr int kPixels = 90;
    const bool vertical = orientation() == Qt::Vertical;
    const int from = vertical ? device.top() : device.left();
    const int to = vertical ? device.bottom() + 1 : device.right() + 1;
    for (int at = from; at < to; at += kPixels) {
        const int length = std::min(kPixels, to - at);
        const QRect band = vertical ? QRect(device.left(), at, device.width(), length)
                                    : QRect(at, device.top(), length, device.height());
        engine->setSystemClip(whole.isEmpty() ? QRegion(band) : whole & band);
        QScrollBar::paintEvent(event);
    }
    engine->setSystemClip(whole);
}
