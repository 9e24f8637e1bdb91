#include "widgets/SteadyScrollBar.h"

#include "widgets/RecentPictures.h"

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>
#include <cmath>
#include <cstring>

SteadyScrollBar::SteadyScrollBar(Qt::Orientation orientation, QWidget *parent)
    : QScrollBar(orientation, parent)
{
}

SteadyScrollBar::Look SteadyScrollBar::look() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return {style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
            value() == minimum(), value() == maximum()};
}

void SteadyScrollBar::sliderChange(SliderChange change)
{
    // A paint still due shows the newest value anyway.
    if (change == SliderValueChange && m_painted && look() == *m_painted)
        return;
    QScrollBar::sliderChange(change);
}

namespace {

// Everything of a bar at rest that its picture depends on.
struct BarLook {
    const QStyle *style;
    QSize size;
    int pixelRatio;
    int state;
    Qt::LayoutDirection direction;
    qint64 palette;
    Qt::Orientation orientation;
    int minimum, maximum, position, value, singleStep, pageStep;
    bool upsideDown;
    bool operator==(const BarLook &) const = default;
};

// A few bars' pictures: the page views' two bars at rest, the sidebar's, and a tab's.
RecentPictures<BarLook> &barPictures()
{
    static RecentPictures<BarLook> pictures(8);
    return pictures;
}

} // namespace

void SteadyScrollBar::paintEvent(QPaintEvent *event)
{
    if (m_drawingBand) {
        QScrollBar::paintEvent(event);
        return;
    }
    m_painted = look();
    QPainter painter(this);
    // Bands are cut on whole device pixels, so only at a whole pixel ratio; at another the bar is
    // drawn as Qt draws it.
    const QTransform toDevice = painter.deviceTransform();
    const qreal ratio = toDevice.m11();
    const int scale = int(std::lround(ratio));
    if (toDevice.type() > QTransform::TxScale || toDevice.m22() != ratio || scale < 1 || ratio != scale) {
        painter.end();
        QScrollBar::paintEvent(event);
        return;
    }
    // Hovered or pressed, a part of the bar shows so: drawn as it is, not kept.
    if (underMouse() || isSliderDown() || QApplication::mouseButtons() != Qt::NoButton) {
        painter.drawImage(QPoint(0, 0), pictureInBands(scale));
        return;
    }
    QStyleOptionSlider option;
    initStyleOption(&option);
    const BarLook look{style(),
                       option.rect.size(),
                       scale,
                       int(option.state),
                       option.direction,
                       option.palette.cacheKey(),
                       option.orientation,
                       option.minimum,
                       option.maximum,
                       option.sliderPosition,
                       option.sliderValue,
                       option.singleStep,
                       option.pageStep,
                       option.upsideDown};
    painter.drawImage(QPoint(0, 0), barPictures().picture(look, [&] { return pictureInBands(scale); }));
}

QImage SteadyScrollBar::pictureInBands(int ratio)
{
    // Each band is the whole bar drawn into an image fewer than 96 device rows tall, so every
    // fill stays on this thread; the bands are whole pixels apart, so they join seamlessly.
    const QSize size = this->size();
    QImage picture(size * ratio, QImage::Format_ARGB32_Premultiplied);
    const int step = orientation() == Qt::Vertical ? std::max(1, 90 / ratio) : size.height();
    // The bands are drawn from within this paint: Qt would take that for a repaint of its own.
    m_drawingBand = true;
    setAttribute(Qt::WA_WState_InPaintEvent, false);
    for (int top = 0; top < size.height(); top += step) {
        const int rows = std::min(step, size.height() - top);
        QImage band(QSize(size.width(), rows) * ratio, QImage::Format_ARGB32_Premultiplied);
        band.setDevicePixelRatio(ratio);
        band.fill(Qt::transparent);
        render(&band, QPoint(), QRegion(0, top, size.width(), rows), {});
        for (int row = 0; row < band.height(); ++row)
            std::memcpy(picture.scanLine(top * ratio + row), band.constScanLine(row),
                        size_t(band.bytesPerLine()));
    }
    setAttribute(Qt::WA_WState_InPaintEvent, true);
    m_drawingBand = false;
    picture.setDevicePixelRatio(ratio);
    return picture;
}
