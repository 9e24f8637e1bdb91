/*
 * Paints a round swatch and takes clicks only within a circle; the setters change the state that
 * paintEvent reads and ask for a repaint.
 */
#include "window/ColorSwatch.h"

#include <QPainter>
#include <QPainterPath>

ColorSwatch::ColorSwatch(const QColor &color, QWidget *parent) : QAbstractButton(parent), m_color(color)
{
    setFixedSize(24, 24);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(color.name());
}

void ColorSwatch::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void ColorSwatch::setNoFill(bool noFill)
{
    m_noFill = noFill;
    update();
}

// A corner of the 24 × 24 square is not a hit: (0, 0) lies 12 off on both axes, and 144 + 144 =
// 288 is more than 144.
bool ColorSwatch::hitButton(const QPoint &pos) const
{
    const QPointF centre = QRectF(rect()).center();
    const QPointF d = QPointF(pos) - centre;
    return d.x() * d.x() + d.y() * d.y() <= 12.0 * 12.0;
}

void ColorSwatch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(1, 0, 22, 22);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 31));
    painter.drawEllipse(circle.translated(0, 1));
    painter.setBrush(m_noFill ? QColor(Qt::white) : m_color);
    painter.drawEllipse(circle);
    if (m_noFill) {
        painter.setPen(QPen(QColor(Qt::red), 2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(4, 20), QPointF(20, 4));
    }
    painter.setBrush(Qt::NoBrush);
    // Each ring is inset by half its pen width, 1.25 for a pen of 2.5, so the line does not reach
    // past the circle.
    if (m_selected) {
        painter.setPen(QPen(palette().color(QPalette::WindowText), 2.5));
        painter.drawEllipse(circle.adjusted(1.25, 1.25, -1.25, -1.25));
    } else if (m_noFill) {
        painter.setPen(QPen(QColor(128, 128, 128, 77), 0.5));
        painter.drawEllipse(circle.adjusted(0.25, 0.25, -0.25, -0.25));
    }
}
