/*
 * Picks the strip's colours from a palette and paints its shapes with them. Callers can build a
 * path with roundedShape and hand it to the painting functions, where paintCellBackground lays
 * paintShadow under its own fill. The painting functions save and restore the painter around their
 * changes, so pen, brush and offset do not leak into the caller's drawing.
 */
#include "window/TabStripPainting.h"

#include "widgets/ToneLabel.h"

#include <QPainter>

#include <algorithm>

namespace tabstrip {

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

QColor primary(const QPalette &palette)
{
    return palette.color(QPalette::WindowText);
}

QColor secondary(const QPalette &palette)
{
    return textToneColor(TextTone::secondary, palette);
}

QColor accent(const QPalette &palette)
{
    return palette.color(QPalette::Highlight);
}

QColor controlBackground(const QPalette &palette)
{
    return palette.color(QPalette::Base);
}

QPainterPath roundedShape(const QRectF &rect, double radius)
{
    // Capped at half the shorter side: a 40 × 20 rectangle asked for radius 50 gets 10, a capsule.
    const double r = std::min({radius, rect.width() / 2, rect.height() / 2});
    QPainterPath path;
    path.addRoundedRect(rect, r, r);
    return path;
}

void paintShadow(QPainter &painter, const QPainterPath &shape, double opacity, double radius, double dy)
{
    if (opacity <= 0)
        return;
    // A few widening rings of falling opacity stand in for a blur.
    const int steps = std::max(1, int(std::ceil(radius)));
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.translate(0, dy);
    // Each ring includes the shape itself, so the alphas build up towards the middle. Radius 4 at
    // opacity 0.1 gives four rings grown by 4, 3, 2 and 1, each with alpha 6 of 255.
    for (int i = steps; i >= 1; --i) {
        const double grow = radius * i / steps;
        QPainterPathStroker stroker;
        // A stroke straddles the outline, so half its width lies outside: twice the growth.
        stroker.setWidth(grow * 2);
        stroker.setJoinStyle(Qt::RoundJoin);
        const QPainterPath ring = stroker.createStroke(shape).united(shape);
        painter.setBrush(QColor(0, 0, 0, int(255 * opacity / steps)));
        painter.drawPath(ring);
    }
    painter.restore();
}

void paintCellBackground(QPainter &painter, const QPainterPath &shape, const QPalette &palette, bool active,
                         bool hovered, double shadowRadius, double borderWidth)
{
    if (!active && !hovered)
        return;
    painter.save();
    if (active) {
        // Goes first so that the fill drawn below covers the shadow's inner part.
        paintShadow(painter, shape, 0.1, shadowRadius, 1);
        painter.setPen(borderWidth > 0 ? QPen(withAlpha(palette.color(QPalette::Mid), 0.4), borderWidth)
                                       : QPen(Qt::NoPen));
        painter.setBrush(controlBackground(palette));
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withAlpha(primary(palette), 0.06));
    }
    painter.drawPath(shape);
    painter.restore();
}

void paintFocusRing(QPainter &painter, const QPainterPath &shape, const QPalette &palette)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(accent(palette), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
    painter.restore();
}

} // namespace tabstrip
