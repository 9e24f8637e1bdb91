#include "widgets/SteadyScrollBar.h"

#include "widgets/RecentPictures.h"

#include <QApplication>
#include <QPainter>
#include <QImage>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>
#include <cmath>
#include <cstring>

SteadyScrollBar::SteadyScrollBar(Qt::Orientation orientation, QWidget *parent) : BandedScrollBar(orientation, parent) {}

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

void SteadyScrollBar::paintEvent(QPaintEvent *event)
{
    m_painted = look();
    // Hovered or pressed, a part of the bar shows so: drawn as it is.
    if (underMouse() || isSliderDown() || QApplication::mouseButtons() != Qt::NoButton) {
        BandedScrollBar::paintEvent(event);
        return;
    }
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_All;
    option.activeSubControls = QStyle::SC_None;
    paintFromCache(option, event);
}

namespace {

// Everything of a bar at rest that its picture depends on.
struct BarLook {
    const QStyle *style;
    QSize size;
    qreal pixelRatio;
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

void SteadyScrollBar::paintFromCache(const QStyleOptionSlider &option, QPaintEvent *event)
{
    QPainter painter(this);
    // Pictures are drawn at a whole pixel ratio, the widget's own: rendered into a device of
    // another ratio (an image, say), the bar is drawn as Qt draws it.
    const QTransform toDevice = painter.deviceTransform();
    const qreal ratio = devicePixelRatioF();
    const int scale = int(std::lround(ratio));
    if (toDevice.type() > QTransform::TxScale || toDevice.m11() != ratio || toDevice.m22() != ratio || scale < 1 ||
        ratio != scale) {
        painter.end();
        BandedScrollBar::paintEvent(event);
        return;
    }
    const BarLook look{style(),          option.rect.size(),  ratio,
                       int(option.state), option.direction,    option.palette.cacheKey(),
                       option.orientation, option.minimum,     option.maximum,
                       option.sliderPosition, option.sliderValue, option.singleStep,
                       option.pageStep,   option.upsideDown};
    painter.drawImage(option.rect.topLeft(), barPictures().picture(look, [&] {
        return scrollBarInBands(*style(), option, this, scale);
    }));
}

QImage scrollBarInBands(const QStyle &style, const QStyleOptionSlider &option, const QWidget *widget, int ratio)
{
    // Each band is the whole bar drawn into an image fewer than 96 device rows tall, so every
    // fill stays on this thread; the bands are whole pixels apart, so they join seamlessly.
    const QSize size = option.rect.size();
    QImage picture(size * ratio, QImage::Format_ARGB32_Premultiplied);
    const int step = option.orientation == Qt::Vertical ? std::max(1, 90 / ratio) : size.height();
    for (int top = 0; top < size.height(); top += step) {
        const int rows = std::min(step, size.height() - top);
        QImage band(QSize(size.width(), rows) * ratio, QImage::Format_ARGB32_Premultiplied);
        band.setDevicePixelRatio(ratio);
        band.fill(Qt::transparent);
        QPainter painter(&band);
        painter.translate(-option.rect.left(), -option.rect.top() - top);
        style.drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, widget);
        painter.end();
        for (int row = 0; row < band.height(); ++row)
            std::memcpy(picture.scanLine(top * ratio + row), band.constScanLine(row), size_t(band.bytesPerLine()));
    }
    picture.setDevicePixelRatio(ratio);
    return picture;
}
