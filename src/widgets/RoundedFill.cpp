/*
 * Paints its background from the palette at each paint, so no colour is stored that could go
 * stale.
 */
#include "widgets/RoundedFill.h"

#include <QPainter>
#include <QPainterPath>

RoundedFill::RoundedFill(double radius, QWidget *parent) : QWidget(parent), m_radius(radius) {}

void RoundedFill::setFilled(bool filled)
{
    if (filled == m_filled)
        return;
    m_filled = filled;
    update();
}

void RoundedFill::paintEvent(QPaintEvent *)
{
    // Switched off, it paints nothing of its own; child widgets still show.
    if (!m_filled)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = palette().color(QPalette::WindowText);
    // Seven percent opaque, so what lies behind shows through.
    fill.setAlphaF(0.07f);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    painter.fillPath(path, fill);
}
