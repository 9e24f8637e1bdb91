#include "canvas/InlineEditorBackground.h"

#include "canvas/InlineTextEditorOverlay.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr double edgeWidth = 1.5;
constexpr double cornerRadius = 2;

} // namespace

InlineEditorBackground::InlineEditorBackground(QWidget *parent)
    : QWidget(parent), m_editor(new InlineTextEditorOverlay(this))
{
    setAttribute(Qt::WA_NoSystemBackground);
}

void InlineEditorBackground::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The edge is stroked inside the frame, so none of it is cut off.
    const QRectF shape =
        QRectF(rect()).adjusted(edgeWidth / 2, edgeWidth / 2, -edgeWidth / 2, -edgeWidth / 2);
    QPainterPath path;
    path.addRoundedRect(shape, cornerRadius, cornerRadius);
    painter.fillPath(path, QColor::fromRgbF(1, 1, 1, 0.95f));
    QPen edge(palette().color(QPalette::Highlight), edgeWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    edge.setMiterLimit(10);
    painter.strokePath(path, edge);
}

void InlineEditorBackground::resizeEvent(QResizeEvent *)
{
    const int inset = 2;
    m_editor->setGeometry(rect().adjusted(inset, 0, -inset, 0));
}
