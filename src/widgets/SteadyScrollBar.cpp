#include "platform/view/SteadyScrollBar.h"

#include <QApplication>
#include <QPainter>
#include <QImage>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>
#include <vector>

namespace platform {

SteadyScrollBar::SteadyScrollBar(Qt::Orientation orientation, QWidget *parent) : QScrollBar(orientation, parent) {}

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
        QScrollBar::paintEvent(event);
        return;
    }
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_All;
    option.activeSubControls = QStyle::SC_None;
    paintFromCache(option);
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

struct CachedBar {
    BarLook look;
    QImage picture; // not a QPixmap: the cache may outlive the application object
};

// A few bars' pictures, most recent first: the page views' two bars at rest, and a tab's.
constexpr int kCachedBars = 8;
std::vector<CachedBar> &cachedBars()
{
    static std::vector<CachedBar> bars;
    return bars;
}

} // namespace

void SteadyScrollBar::paintFromCache(const QStyleOptionSlider &option)
{
    const qreal ratio = devicePixelRatioF();
    const BarLook look{style(),          option.rect.size(),  ratio,
                       int(option.state), option.direction,    option.palette.cacheKey(),
                       option.orientation, option.minimum,     option.maximum,
                       option.sliderPosition, option.sliderValue, option.singleStep,
                       option.pageStep,   option.upsideDown};
    std::vector<CachedBar> &bars = cachedBars();
    auto found = std::find_if(bars.begin(), bars.end(), [&](const CachedBar &bar) { return bar.look == look; });
    if (found == bars.end()) {
        QImage picture(option.rect.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
        painter.end();
        if (int(bars.size()) >= kCachedBars)
            bars.pop_back();
        bars.insert(bars.begin(), CachedBar{look, picture});
        found = bars.begin();
    } else if (found != bars.begin()) {
        std::rotate(bars.begin(), found, found + 1);
        found = bars.begin();
    }
    QPainter painter(this);
    painter.drawImage(option.rect.topLeft(), found->picture);
}

} // namespace platform
