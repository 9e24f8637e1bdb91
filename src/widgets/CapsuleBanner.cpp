#include "widgets/CapsuleBanner.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

CapsuleBanner::CapsuleBanner(QWidget *parent) : QWidget(parent), m_row(new QHBoxLayout(this))
{
    m_row->setContentsMargins(14, 7, 14, 7);
    m_row->setSpacing(14);
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CapsuleBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = bounds.height() / 2;
    QColor fill = palette().color(QPalette::Window);
    fill.setAlphaF(0.94);
    QColor edge = palette().color(QPalette::WindowText);
    edge.setAlphaF(0.15);
    painter.setPen(QPen(edge, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(bounds, radius, radius);
}
