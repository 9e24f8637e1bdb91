// The colours and shapes both looks of the tab strip paint with, taken from the widget's palette
// at paint time so the strip follows the light and the dark appearance.
#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPalette>
#include <QRectF>

class QPainter;

namespace tabstrip {

QColor withAlpha(QColor color, double alpha);
// Text and symbols of the active cell.
QColor primary(const QPalette &palette);
// Text and symbols of the other cells and the buttons: dimmed, as far as stays readable.
QColor secondary(const QPalette &palette);
QColor accent(const QPalette &palette);
// The fill of an active cell: the palette's control background.
QColor controlBackground(const QPalette &palette);

// A rounded rectangle; radius at least half the height makes a capsule.
QPainterPath roundedShape(const QRectF &rect, double radius);
// A soft black shadow under shape, of the given opacity, blur radius and vertical offset.
void paintShadow(QPainter &painter, const QPainterPath &shape, double opacity, double radius, double dy);
// A cell's background: the control background with a light shadow of shadowRadius (and a faint
// border of borderWidth when not 0) while active, a faint fill while only hovered, else nothing.
void paintCellBackground(QPainter &painter, const QPainterPath &shape, const QPalette &palette, bool active,
                         bool hovered, double shadowRadius, double borderWidth);
// The ring that shows the keyboard focus on a cell or a button: the accent colour along shape.
void paintFocusRing(QPainter &painter, const QPainterPath &shape, const QPalette &palette);
// Text sizes are points of the layout's own scale, like every other measure of the strip.
constexpr int kTitlePixelSize = 12;

} // namespace tabstrip
