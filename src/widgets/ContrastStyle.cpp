/*
 * Draws check boxes and radio buttons itself and hands the other primitives to Fusion. Colours are
 * worked out from the option's palette at each call, so nothing is cached that a palette change
 * could leave stale. When enabled, edge and mark pass through controlColor, which changes their
 * lightness until they reach 3.3:1 on the backgrounds named. The shape is then painted in order:
 * ring, field, mark.
 */
#include "widgets/ContrastStyle.h"

#include "widgets/ContrastRatio.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOption>

namespace {

// A little above the least, as antialiased curves rarely take the full colour.
constexpr double kEdgeContrast = kControlContrast + 0.3;

// share is the part of a: 0.15 gives 15 percent a and 85 percent b. Alpha is dropped, so the
// result is opaque.
QColor mixed(const QColor &a, const QColor &b, double share)
{
    return QColor::fromRgbF(float(a.redF() * share + b.redF() * (1 - share)),
                            float(a.greenF() * share + b.greenF() * (1 - share)),
                            float(a.blueF() * share + b.blueF() * (1 - share)));
}

// The indicator's square, centred in the option's rectangle.
QRectF indicatorSquare(const QRect &rect)
{
    // One less than the shorter side: a 16 by 16 rectangle gives a square of 15. The integer
    // halves keep its corner on whole coordinates.
    const int side = std::min(rect.width(), rect.height()) - 1;
    return QRectF(rect.left() + (rect.width() - side) / 2, rect.top() + (rect.height() - side) / 2, side,
                  side);
}

} // namespace

ContrastStyle::ContrastStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

// When the backgrounds lie so far apart that no lightness reaches the ratio on all of them, the
// result is black or white, whichever does better.
QColor ContrastStyle::controlColor(const QColor &color, const QList<QColor> &backgrounds)
{
    return withContrast(color, backgrounds, kEdgeContrast);
}

QColor ContrastStyle::controlEdge(const QPalette &palette)
{
    const QColor window = palette.color(QPalette::Window);
    const QColor base = palette.color(QPalette::Base);
    // Half way from the field to the text, then as far as the edge must go to read on both.
    return controlColor(mixed(palette.color(QPalette::Text), base, 0.5), {window, base});
}

QColor ContrastStyle::controlMark(const QPalette &palette)
{
    // The mark stands inside the field, so the window does not count. For an opaque colour on a
    // single background a fitting lightness can be found, as black or white reaches about 4.58:1
    // on any colour.
    return controlColor(palette.color(QPalette::Text), {palette.color(QPalette::Base)});
}

QColor ContrastStyle::controlAccent(const QPalette &palette)
{
    return controlColor(palette.color(QPalette::Highlight),
                        {palette.color(QPalette::Window), palette.color(QPalette::Base)});
}

void ContrastStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                  const QWidget *widget) const
{
    const bool checkBox = element == PE_IndicatorCheckBox;
    if ((!checkBox && element != PE_IndicatorRadioButton) || !option) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const QPalette &palette = option->palette;
    const bool enabled = option->state & State_Enabled;
    const QColor base = palette.color(QPalette::Base);
    QColor edge = enabled ? controlEdge(palette) : palette.color(QPalette::Disabled, QPalette::Text);
    // The accent shows only when the focus was moved by keyboard; a box focused by a click keeps
    // its plain edge.
    if (enabled && (option->state & State_HasFocus) && (option->state & State_KeyboardFocusChange)) {
        edge = controlAccent(palette);
    }
    const QColor mark = enabled ? controlMark(palette) : palette.color(QPalette::Disabled, QPalette::Text);
    const QColor inside =
        (option->state & State_Sunken) ? mixed(palette.color(QPalette::Text), base, 0.15) : base;

    const QRectF outer = indicatorSquare(option->rect);
    const QRectF inner = outer.adjusted(1, 1, -1, -1);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    // The edge is a filled ring a point wide, so that some device pixels take its whole colour at
    // any scale.
    QPainterPath ring;
    QPainterPath field;
    if (checkBox) {
        ring.addRoundedRect(outer, 2.5, 2.5);
        field.addRoundedRect(inner, 1.5, 1.5);
    } else {
        ring.addEllipse(outer);
        field.addEllipse(inner);
    }
    // The field is cut out of the ring, so the edge colour does not lie beneath the field.
    painter->fillPath(ring.subtracted(field), edge);
    painter->fillPath(field, inside);

    // Tested before State_On, so a partly checked box gets the bar rather than the tick. In a
    // 16-pixel rectangle the inner square is 13 wide and the bar about 7.3 by 2.1, centred, as
    // 0.22 is left free on either side of 0.56.
    if (checkBox && (option->state & State_NoChange)) {
        const double thickness = std::max(1.5, inner.height() * 0.16);
        painter->fillRect(QRectF(inner.left() + inner.width() * 0.22, inner.center().y() - thickness / 2,
                                 inner.width() * 0.56, thickness),
                          mark);
    } else if (checkBox && (option->state & State_On)) {
        QPen pen(mark, std::max(1.5, inner.height() * 0.16));
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter->setPen(pen);
        QPainterPath tick;
        // A short stroke down to the right, then a longer one up, in fractions of the inner square
        // so the tick scales with it: at 13 wide, about (2.6, 6.8), (5.5, 9.6) and (10.4, 3.6)
        // from its corner.
        tick.moveTo(inner.left() + inner.width() * 0.2, inner.top() + inner.height() * 0.52);
        tick.lineTo(inner.left() + inner.width() * 0.42, inner.top() + inner.height() * 0.74);
        tick.lineTo(inner.left() + inner.width() * 0.8, inner.top() + inner.height() * 0.28);
        painter->drawPath(tick);
    } else if (!checkBox && (option->state & State_On)) {
        // The pen is still Qt::NoPen from above, so the dot keeps exactly this radius, about 3.6
        // in an inner circle 13 wide.
        const double radius = inner.width() * 0.28;
        painter->setBrush(mark);
        painter->drawEllipse(inner.center(), radius, radius);
    }
    painter->restore();
}
