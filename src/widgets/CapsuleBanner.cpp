/*
 * Paints a rounded, nearly opaque strip and fades it in and out through an opacity effect. fadeIn
 * and fadeOut both go through fade, which runs one animation at a time and calls their closure
 * once the end is reached. That closure removes the effect, and after a fade-out also hides the
 * strip or deletes it.
 */
#include "widgets/CapsuleBanner.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>

#include <algorithm>

CapsuleBanner::CapsuleBanner(QWidget *parent) : QWidget(parent), m_row(new QHBoxLayout(this))
{
    m_row->setContentsMargins(14, 7, 14, 7);
    m_row->setSpacing(14);
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CapsuleBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in, so the one-pixel edge falls on whole pixels and is not cut off at the
    // widget's border.
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A capsule on one line; a notice wrapped onto more keeps the ends' roundness.
    const double radius = std::min(bounds.height() / 2, 16.0);
    QColor fill = palette().color(QPalette::Window);
    fill.setAlphaF(0.94);
    QColor edge = palette().color(QPalette::WindowText);
    edge.setAlphaF(0.15);
    painter.setPen(QPen(edge, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(bounds, radius, radius);
}

void CapsuleBanner::fadeIn()
{
    show();
    fade(1, [this] { setGraphicsEffect(nullptr); });
}

void CapsuleBanner::fadeOut(bool deleteAfter)
{
    fade(0, [this, deleteAfter] {
        if (deleteAfter) {
            deleteLater();
            return;
        }
        hide();
        setGraphicsEffect(nullptr);
    });
}

void CapsuleBanner::fade(double to, std::function<void()> done)
{
    double from = to > 0.5 ? 0 : 1;
    // A fade under way is taken over where it stands: from 0.4, a fade-out runs 0.4 to 0 without a
    // jump. Stopping an animation before its end emits no finished, so the replaced closure cannot
    // hide a strip that is being shown again.
    if (m_fade) {
        from = m_fade->currentValue().toDouble();
        m_fade->stop();
        delete m_fade;
    }
    // The effect lives only while the strip fades, so a shown strip is drawn directly.
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(effect);
    }
    effect->setOpacity(from);
    m_fade = new QPropertyAnimation(effect, "opacity", this);
    m_fade->setDuration(180);
    m_fade->setStartValue(from);
    m_fade->setEndValue(to);
    connect(m_fade, &QPropertyAnimation::finished, this, std::move(done));
    m_fade->start();
}
