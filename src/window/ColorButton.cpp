#include "window/ColorButton.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QScreen>

#include <algorithm>

ColorButton::ColorButton(QWidget *parent) : QAbstractButton(parent)
{
    setFixedSize(28, 26);
    setToolTip(tr("Färg"));
    setAccessibleName(tr("Färg"));
    connect(this, &QAbstractButton::clicked, this, &ColorButton::toggle);
}

void ColorButton::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
}

void ColorButton::toggle()
{
    // A popup closed a moment ago is still there until its deletion runs: that one is shut.
    if (isPresented()) {
        m_popup->close();
        return;
    }
    auto *popup = new QFrame(this, Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setFrameShape(QFrame::StyledPanel);
    auto *row = new QHBoxLayout(popup);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(12);
    if (content)
        if (QWidget *inside = content())
            row->addWidget(inside);
    const QPoint below = mapToGlobal(QPoint(width() / 2, height()));
    QRect within = area ? area() : QRect();
    if (within.isEmpty() && screen())
        within = screen()->availableGeometry();
    // As wide as its content asks, or narrower where it must be: the palette then wraps onto more
    // lines.
    QSize size = popup->sizeHint();
    if (!within.isEmpty())
        size.setWidth(std::max(std::min(size.width(), within.width()), popup->minimumSizeHint().width()));
    if (popup->hasHeightForWidth())
        size.setHeight(popup->heightForWidth(size.width()));
    // Centred under the button, moved sideways as far as it must to stay within; when wider than
    // that, from its left edge; below the button, not above the area's top.
    int left = below.x() - size.width() / 2;
    int top = below.y();
    if (!within.isEmpty()) {
        left = std::max(within.left(), std::min(left, within.right() + 1 - size.width()));
        top = std::max(top, within.top());
    }
    // Its own area placed, not a frame's: a popup has none.
    popup->setGeometry(QRect(QPoint(left, top), size));
    m_popup = popup;
    popup->show();
}

void ColorButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(QPointF(6, 5), QSizeF(16, 16));
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.drawEllipse(circle);
    QColor separator = palette().color(QPalette::WindowText);
    separator.setAlphaF(0.2f);
    painter.setPen(QPen(separator, 0.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle.adjusted(0.25, 0.25, -0.25, -0.25));
}
