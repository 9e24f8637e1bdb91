// Where and how the in-place editor of a text line sits over the page: the display font size,
// whether the line is edited on several lines, its colour, and its frame, which starts on the
// line's top-left corner and grows right and down to at least 3 × 1.5 font sizes.
#pragma once

#include "pdf/PDFTextLine.h"

#include <QColor>
#include <QRectF>

struct InlineEditFrame {
    double fontSize = 0; // the line's size at the view's scale
    bool multiLine = false;
    QColor textColor;
    QRectF frame; // in the canvas's coordinates, y downward

    // lineInView: the line's box in the canvas (y downward) at scaleFactor.
    static InlineEditFrame forLine(const PDFTextLine &line, double scaleFactor, const QRectF &lineInView);
};
