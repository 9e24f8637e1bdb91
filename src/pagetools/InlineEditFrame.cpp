#include "pagetools/InlineEditFrame.h"

#include "platform/pdf/text/PageTextReader.h"

#include <algorithm>

InlineEditFrame InlineEditFrame::forLine(const PDFTextLine &line, double scaleFactor,
                                         const QRectF &lineInView)
{
    InlineEditFrame e;
    e.fontSize = scaleFactor * line.fontSize;
    // Unscaled, across the line: a box much deeper than its font holds wrapped text.
    const int turns = platform::PageTextReader::quarterTurnsOf(line.direction);
    e.multiLine = (turns == 1 || turns == 3 ? line.width : line.height) > 1.8 * line.fontSize;
    e.textColor = QColor::fromRgbF(line.colorR, line.colorG, line.colorB, 1.0f);
    const QRectF box = lineInView.normalized();
    const QSizeF size(std::max(box.width(), 3 * e.fontSize), std::max(box.height(), 1.5 * e.fontSize));
    // A right-to-left line starts at its right end: the editor grows from there.
    e.frame = line.rightToLeft ? QRectF(QPointF(box.right() - size.width(), box.top()), size)
                               : QRectF(box.topLeft(), size);
    return e;
}
