/*
 * Paints a fixed-size symbol button, taking its colours from the palette at each paint.
 */
#include "window/TabStripButton.h"

#include "widgets/SystemSymbol.h"
#include "window/TabStripPainting.h"

#include <QPainter>

TabStripButton::TabStripButton(const QString &symbol, int iconSize, QSize frame, QWidget *parent)
    : QAbstractButton(parent), m_symbol(symbol), m_iconSize(iconSize), m_frame(frame)
{
    setFixedSize(frame);
    setFocusPolicy(Qt::NoFocus);
}

void TabStripButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor color = tabstrip::secondary(palette());
    // Scales the colour's own alpha, so a tone that is already translucent still fades.
    if (!isEnabled())
        color = tabstrip::withAlpha(color, color.alphaF() * 0.35);
    const QPixmap symbol = tintedSystemSymbol(m_symbol, m_iconSize, color, devicePixelRatioF());
    painter.drawPixmap(
        QRect((width() - m_iconSize) / 2, (height() - m_iconSize) / 2, m_iconSize, m_iconSize), symbol);
    // In a 24 × 24 frame the outline is 21 × 17; the ring's pen, 2 wide, reaches 1 past it and
    // stays inside the widget.
    if (hasFocus())
        tabstrip::paintFocusRing(
            painter, tabstrip::roundedShape(QRectF(rect()).adjusted(1.5, 3.5, -1.5, -3.5), 5), palette());
}
