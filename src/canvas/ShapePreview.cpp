/*
 * Keeps at most one shape in page coordinates and paints its outline above the page view. setShape
 * stores it and asks for a repaint; paintEvent does the conversion through the view, so the stored
 * shape never holds view pixels.
 */
#include "canvas/ShapePreview.h"

#include "platform/view/PdfView.h"

#include <QPainter>

ShapePreview::ShapePreview(platform::PdfView *view, QWidget *parent) : QWidget(parent), m_view(view)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ShapePreview::setShape(const std::optional<Shape> &shape)
{
    if (shape == m_shape)
        return;
    m_shape = shape;
    update();
}

void ShapePreview::paintEvent(QPaintEvent *)
{
    // m_view is a QPointer, so it reads null once the view is destroyed.
    if (!m_shape || !m_view || m_shape->pageIndex >= m_view->pageCount())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The width is in points: 2 points at 1.5 pixels per point give a 3 pixel pen.
    painter.setPen(QPen(m_shape->color, m_shape->lineWidth * m_view->pixelsPerPoint()));
    painter.setBrush(Qt::NoBrush);
    const int page = m_shape->pageIndex;
    switch (m_shape->kind) {
    case Kind::rectangle:
        painter.drawRect(m_view->convertToView(m_shape->rect, page));
        break;
    case Kind::ellipse:
        painter.drawEllipse(m_view->convertToView(m_shape->rect, page));
        break;
    case Kind::line:
        painter.drawLine(m_view->convertToView(m_shape->line.p1(), page),
                         m_view->convertToView(m_shape->line.p2(), page));
        break;
    }
}
