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
    popup->adjustSize();
    const QPoint below = mapToGlobal(QPoint(width() / 2, height()));
    QRect within = area ? area() : QRect();
    if (within.isEmpty() && screen())
        within = screen()->availableGeometry();
    // Centred under the button, moved sideways as far as it must to stay within; when wider than
    // that, from its left edge.
    int left = below.x() - popup->width() / 2;
    if (!within.isEmpty())
        left = std::max(within.left(), std::min(left, within.right() + 1 - popup->width()));
    popup->move(left, below.y());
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
