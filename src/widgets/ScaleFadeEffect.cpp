/*
 * Passes the source straight through at rest, and otherwise draws it from a pixmap, scaled and
 * faded in one go.
 */
#include "widgets/ScaleFadeEffect.h"

#include <QPainter>

void ScaleFadeEffect::setOpacity(double opacity)
{
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    update();
}

void ScaleFadeEffect::setScale(double scale)
{
    if (scale == m_scale)
        return;
    m_scale = scale;
    update();
}

void ScaleFadeEffect::draw(QPainter *painter)
{
    if (m_opacity <= 0)
        return;
    if (m_opacity >= 1 && m_scale == 1) {
        drawSource(painter);
        return;
    }
    QPoint offset;
    const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset);
    if (pixmap.isNull())
        return;
    const QRectF bounds = sourceBoundingRect(Qt::LogicalCoordinates);
    painter->save();
    // Multiplied, so an opacity already set on the painter still counts.
    painter->setOpacity(painter->opacity() * m_opacity);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // Points go through these in reverse: with the centre at x 50 and scale 0.5, x 70 becomes 20,
    // then 10, then 60.
    painter->translate(bounds.center());
    painter->scale(m_scale, m_scale);
    painter->translate(-bounds.center());
    painter->drawPixmap(offset, pixmap);
    painter->restore();
}
