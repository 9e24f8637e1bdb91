/*
 * Draws a tab's close mark and turns the button's mouse handling on and off with the state its
 * cell reports.
 */
#include "window/TabCloseButton.h"

#include "widgets/SystemSymbol.h"
#include "window/TabStripPainting.h"

#include <QPainter>

TabCloseButton::TabCloseButton(QWidget *parent) : QAbstractButton(parent)
{
    setFixedSize(sizeHint());
    setFocusPolicy(Qt::NoFocus);
    // Matches both flags starting false: setCellState returns early on an unchanged state, so it
    // would not set this for a cell that starts idle.
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

void TabCloseButton::setCellState(bool active, bool hovered)
{
    if (active == m_active && hovered == m_hovered)
        return;
    m_active = active;
    m_hovered = hovered;
    setAttribute(Qt::WA_TransparentForMouseEvents, !isShown());
    update();
}

void TabCloseButton::paintEvent(QPaintEvent *)
{
    if (!isShown())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_hovered) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(tabstrip::withAlpha(tabstrip::primary(palette()), 0.12));
        painter.drawEllipse(QRectF(rect()));
    }
    constexpr int side = 10;
    const QPixmap mark = tintedSystemSymbol(QStringLiteral("xmark"), side, tabstrip::secondary(palette()),
                                            devicePixelRatioF());
    // Centred: in the 14 × 14 frame the 10-point mark starts at 2, 2.
    painter.drawPixmap(QRect((width() - side) / 2, (height() - side) / 2, side, side), mark);
}
