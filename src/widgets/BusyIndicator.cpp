#include "widgets/BusyIndicator.h"

#include "widgets/BusyAnimation.h"
#include "widgets/RecentPictures.h"
#include "widgets/ToneLabel.h"

#include <QImage>
#include <QPainter>
#include <QtMath>

#include <algorithm>
#include <cmath>

void paintBusySpokes(QPainter &painter, const QPointF &centre, double side, int phase, const QColor &color)
{
    constexpr int spokes = 12;
    const double outer = side / 2;
    const double inner = outer * 0.45;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(centre);
    for (int i = 0; i < spokes; ++i) {
        // The spoke at phase is brightest; those behind it fade out.
        const int behind = (phase - i + spokes) % spokes;
        QColor spoke = color;
        spoke.setAlphaF(float(color.alphaF() * (1.0 - 0.75 * behind / (spokes - 1))));
        QPen pen(spoke, std::max(1.0, side / 10));
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        const double angle = 2 * M_PI * i / spokes - M_PI / 2;
        painter.drawLine(QPointF(std::cos(angle) * inner, std::sin(angle) * inner),
                         QPointF(std::cos(angle) * outer, std::sin(angle) * outer));
    }
    painter.restore();
}

namespace {

// Everything a drawn indicator depends on; the centre's place within its device pixel, in
// 256ths, so that an indicator drawn from the picture sits where it would have been drawn.
struct SpinnerLook {
    double side;
    int phase;
    QRgb color;
    double ratio;
    int offsetX, offsetY;
    bool operator==(const SpinnerLook &) const = default;
};

// The frames of the indicators on screen at once (a sidebar's cards, tabs).
RecentPictures<SpinnerLook> &spinnerPictures()
{
    static RecentPictures<SpinnerLook> pictures(48);
    return pictures;
}

} // namespace

void paintBusyIndicator(QPainter &painter, const QPointF &centre, double side, int phase, const QColor &color)
{
    // Twelve antialiased round-capped strokes cost more to draw than the rest of a card: a frame
    // is drawn once into a picture and copied from then on.
    const QTransform toDevice = painter.deviceTransform();
    const double ratio = toDevice.m11();
    const int scale = int(std::lround(ratio));
    if (toDevice.type() > QTransform::TxScale || ratio != toDevice.m22() || scale < 1 || ratio != scale) {
        paintBusySpokes(painter, centre, side, phase, color);
        return;
    }
    const QPointF device = toDevice.map(centre);
    const QPointF whole(std::floor(device.x()), std::floor(device.y()));
    const SpinnerLook look{side,  phase, color.rgba(), ratio, int(std::lround((device.x() - whole.x()) * 256)),
                           int(std::lround((device.y() - whole.y()) * 256))};
    // Device pixels from the picture's corner to the centre's pixel: the spokes' round caps
    // reach half a pen beyond the circle.
    const int reach = int(std::ceil((side / 2 + std::max(1.0, side / 10)) * scale)) + 2;
    const QImage &picture = spinnerPictures().picture(look, [&] {
        QImage drawn(2 * reach + 1, 2 * reach + 1, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        // Drawn as onto the page: through a device of the page's pixel ratio.
        drawn.setDevicePixelRatio(scale);
        QPainter onPicture(&drawn);
        onPicture.translate((reach + look.offsetX / 256.0) / scale, (reach + look.offsetY / 256.0) / scale);
        paintBusySpokes(onPicture, QPointF(0, 0), side, phase, color);
        onPicture.end();
        drawn.setDevicePixelRatio(1);
        return drawn;
    });
    // Copied pixel for pixel, its corner on a whole device pixel. The world transform that makes
    // the painter draw in device pixels undoes all the rest the device transform holds, also a
    // widget's offset within the window it is painted into.
    painter.save();
    painter.setWorldTransform(toDevice.inverted() * painter.worldTransform());
    painter.drawImage(whole - QPointF(reach, reach), picture);
    painter.restore();
}

BusyIndicator::BusyIndicator(int side, QWidget *parent)
    : QWidget(parent), m_side(side), m_animation(new BusyAnimation(this))
{
    setFixedSize(side, side);
    connect(m_animation, &BusyAnimation::advanced, this, qOverload<>(&QWidget::update));
}

QSize BusyIndicator::sizeHint() const
{
    return {m_side, m_side};
}

void BusyIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintBusyIndicator(painter, QRectF(rect()).center(), m_side, m_animation->phase(),
                       textToneColor(TextTone::secondary));
}

void BusyIndicator::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_animation->setRunning(true);
}

void BusyIndicator::hideEvent(QHideEvent *event)
{
    m_animation->setRunning(false);
    QWidget::hideEvent(event);
}
