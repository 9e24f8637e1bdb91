/*
 * Draws a push button's bevel with the current colour on it, and on a click runs the modal colour
 * dialog, whose answer goes through pick. setColor stores and repaints without a signal, so an
 * owner may call it from its own update; pick emits colorPicked even when the same colour is
 * chosen again.
 */
#include "widgets/ColorWell.h"

#include <QColorDialog>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

ColorWell::ColorWell(QWidget *parent) : QPushButton(parent)
{
    connect(this, &QPushButton::clicked, this, &ColorWell::openDialog);
}

void ColorWell::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void ColorWell::pick(const QColor &color)
{
    // A cancelled dialog returns an invalid colour: the swatch stays and nothing is reported.
    if (!color.isValid())
        return;
    QColor opaque = color;
    opaque.setAlphaF(1);
    setColor(opaque);
    emit colorPicked(opaque);
}

void ColorWell::openDialog()
{
    const QColor picked = QColorDialog::getColor(m_color, this);
    pick(picked);
}

QSize ColorWell::sizeHint() const
{
    return {44, 24};
}

void ColorWell::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    painter.drawControl(QStyle::CE_PushButtonBevel, option);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF swatch = QRectF(rect()).adjusted(6, 5, -6, -5);
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    painter.setBrush(m_color);
    painter.drawRoundedRect(swatch, 3, 3);
}
