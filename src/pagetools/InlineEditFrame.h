// Where and how the in-place editor of a text line sits over the page: the display font size,
// whether the line is edited on several lines, its colour, and its frame, which starts on the
// line's top-left corner (its top-right one when its text reads right to left) and grows along the
// line and down to at least 3 × 1.5 font sizes. All of it in the line's own frame as shown: x
// along the line as its glyphs follow each other, y down across it, so a line shown on its side
// or upside down gets an editor turned with it.
#pragma once

#include "pdf/PDFTextLine.h"

#include <QColor>
#include <QRectF>

struct InlineEditFrame {
    double fontSize = 0; // the line's size at the view's scale
    bool multiLine = false;
    QColor textColor;
    QRectF frame; // in the line's own frame as shown

    // lineInView: the line's box in its own frame as shown (for an upright line the canvas's
    // coordinates, y downward) at scaleFactor.
    static InlineEditFrame forLine(const PDFTextLine &line, double scaleFactor, const QRectF &lineInView);
};
