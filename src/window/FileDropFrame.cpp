#include "window/FileDropFrame.h"

#include "window/TabStripPainting.h"

#include <QPainter>

namespace {

constexpr double kInset = 6;
constexpr double kRadius = 8;
constexpr double kLine = 1.5;

} // namespace

FileDropFrame::FileDropFrame(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void FileDropFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = tabstrip::accent(palette());
    const QRectF frame = QRectF(rect()).adjusted(kInset, kInset, -kInset, -kInset);
    painter.fillPath(tabstrip::roundedShape(frame, kRadius), tabstrip::withAlpha(accent, 0.08));
    // The line lies inside the frame's edge.
    QPen pen(accent, kLine);
    pen.setDashPattern({5 / kLine, 3 / kLine});
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const double half = kLine / 2;
    painter.drawPath(tabstrip::roundedShape(frame.adjusted(half, half, -half, -half), kRadius - half));
}
