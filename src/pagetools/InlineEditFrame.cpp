#include "pagetools/InlineEditFrame.h"

#include <algorithm>

InlineEditFrame InlineEditFrame::forLine(const PDFTextLine &line, double scaleFactor,
                                         const QRectF &lineInView)
{
    InlineEditFrame e;
    e.fontSize = scaleFactor * line.fontSize;
    // Unscaled: a box much taller than its font holds wrapped text.
    e.multiLine = line.height > 1.8 * line.fontSize;
    e.textColor = QColor::fromRgbF(line.colorR, line.colorG, line.colorB, 1.0f);
    const QRectF box = lineInView.normalized();
    e.frame = QRectF(box.topLeft(),
                     QSizeF(std::max(box.width(), 3 * e.fontSize), std::max(box.height(), 1.5 * e.fontSize)));
    return e;
}
