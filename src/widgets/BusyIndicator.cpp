#include "widgets/BusyIndicator.h"

#include "widgets/BusyAnimation.h"
#include "widgets/ToneLabel.h"

#include <QPainter>
#include <QtMath>

#include <algorithm>

void paintBusyIndicator(QPainter &painter, const QPointF &centre, double side, int phase, const QColor &color)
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
