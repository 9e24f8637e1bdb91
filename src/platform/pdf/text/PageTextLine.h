// One line of a page's text as a person reads it (PageTextReader): its characters in logical
// order, which the bidirectional algorithm gave the glyphs set along the line, and the line's
// geometry in page space. A plain value.
#pragma once

#include "platform/pdf/PdfTextChar.h"

#include <QPointF>
#include <QRectF>
#include <QString>

#include <vector>

namespace platform {

struct PageTextLine {
    // Logical order, word spaces the reader added among them (PdfTextChar::added).
    std::vector<PdfTextChar> characters;
    // The glyphs as set along the line, from its start (indices into characters, added spaces
    // left out): visual order.
    std::vector<int> visual;
    // The way the glyphs follow each other, a unit vector in page space: (1, 0) for an upright line
    // whatever its text's direction, (0, -1) for one set downwards, (-1, 0) upside down.
    QPointF direction{1, 0};
    // The line reads against direction: its text is right to left (Hebrew, Arabic).
    bool rightToLeft = false;
    // The direction to the nearest quarter turn in page space (0 along x, 1 up, 2 against x, 3
    // down, counter-clockwise); -1 for a line set at a slant.
    int quarterTurns = 0;
    // How far the frame it was read in is turned off its quarter turn (radians, counter-clockwise):
    // the slant its page's lines of that quarter turn share (a scan fed in crooked); 0 for a page
    // set straight and for a line set at a slant.
    double slant = 0;
    // Page space: the baseline from the first glyph's origin along direction to the last glyph's
    // far end.
    QPointF baselineStart, baselineEnd;
    // The row of glyphs it is a piece of, counted from 0 in the order the reader reads rows: the
    // pieces a wide gap parts on one row (a table row's cells) share it.
    int row = 0;

    // Its text in logical order (glyphs that stand for no text left out).
    QString text() const;
    // The union of its glyphs' boxes (added spaces left out).
    QRectF bounds() const;
};

} // namespace platform
