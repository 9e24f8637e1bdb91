#include "widgets/BandedScrollBar.h"

#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

BandedScrollBar::BandedScrollBar(Qt::Orientation orientation, QWidget *parent) : QScrollBar(orientation, parent) {}

void BandedScrollBar::paintEvent(QPaintEvent *event)
{
    // The bands are cut by the paint engine's system clip, the part of the device this paint
    // may touch: the style sets clips of its own, which replace a painter's clip but stay inside
    // the system clip. Qt sets that clip in its own coordinates and maps it to the device by the
    // pixel ratio and, painting a widget tree into an image, by this widget's place: which of the
    // two is tried on the first band. The bands are cut on whole device pixels, so only at a
    // whole pixel ratio.
    QPaintEngine *engine = nullptr;
    QTransform toDevice;
    {
        QPainter probe(this);
        engine = probe.paintEngine();
        toDevice = probe.deviceTransform();
    }
    const double ratio = toDevice.m11();
    const int scale = int(std::lround(ratio));
    const QRegion device = engine ? engine->systemClip() : QRegion();
    if (!engine || toDevice.type() > QTransform::TxScale || ratio != toDevice.m22() || scale < 1 ||
        ratio != scale || device != toDevice.map(event->region())) {
        QScrollBar::paintEvent(event);
        return;
    }
    const QPoint place(int(std::lround(toDevice.dx())) / scale, int(std::lround(toDevice.dy())) / scale);
    if (place * scale != QPoint(int(std::lround(toDevice.dx())), int(std::lround(toDevice.dy())))) {
        QScrollBar::paintEvent(event);
        return;
    }
    // Device pixels a band: a span a row for the fills, fewer than 96 a band.
    const int step = std::max(1, 90 / scale);
    const QRect area = event->rect();
    const bool vertical = orientation() == Qt::Vertical;
    const int from = vertical ? area.top() : area.left();
    const int to = vertical ? area.bottom() + 1 : area.right() + 1;
    // The system clip's coordinates: the window's (shifted by place) or this widget's own.
    const std::array<QPoint, 2> shifts{place, QPoint(0, 0)};
    int shift = -1;
    for (int at = from; at < to; at += step) {
        const int length = std::min(step, to - at);
        const QRect band = vertical ? QRect(area.left(), at, area.width(), length)
                                    : QRect(at, area.top(), length, area.height());
        const QRegion wanted = device & toDevice.map(QRegion(band));
        const QRegion local = event->region() & band;
        if (shift < 0) {
            for (int i = 0; i < int(shifts.size()) && shift < 0; ++i) {
                engine->setSystemClip(local.translated(shifts[size_t(i)]));
                if (engine->systemClip() == wanted)
                    shift = i;
            }
            if (shift < 0) {
                engine->setSystemClip(event->region().translated(place));
                QScrollBar::paintEvent(event);
                return;
            }
        } else {
            engine->setSystemClip(local.translated(shifts[size_t(shift)]));
        }
        QScrollBar::paintEvent(event);
    }
    engine->setSystemClip(event->region().translated(shifts[size_t(std::max(shift, 0))]));
}
