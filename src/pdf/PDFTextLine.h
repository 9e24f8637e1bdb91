// One line of page text as the editor picks it: a run of characters on one row of its direction, its box in
// page space (points, origin bottom-left, y up) and the font, size and colour of its dominant
// character. A plain value; every extraction gives new ids.
#pragma once

#include <QPointF>
#include <QString>
#include <QUuid>

struct PDFTextLine {
    QUuid id;
    QString text; // trimmed of space separators and tabs; never empty
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    QString fontName; // PostScript name, subset prefix kept
    double fontSize = 0;
    float colorR = 0;
    float colorG = 0;
    float colorB = 0;
    // The way its glyphs follow each other, a unit vector in page space ((1, 0) upright, (-1, 0)
    // upside down, (0, -1) set downwards); whether its text reads against that way (right to
    // left); its baseline from the first glyph along direction to the last one's far end.
    QPointF direction{1, 0};
    bool rightToLeft = false;
    QPointF baselineStart, baselineEnd;
    // Set in a font's vertical writing mode: its glyphs stand upright one under the other.
    bool verticalWriting = false;
    // Its first letter is a drop cap standing beside the lines below: its box leaves the drop cap
    // out, so a new text put in the box would leave the old drop cap drawn beside it.
    bool besideDropCap = false;

    bool operator==(const PDFTextLine &) const = default;
};
