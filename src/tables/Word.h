// One word of a page as the table reader reads it: the characters of one line between blanks and
// word spaces, or a part of such a word whose first glyph stands apart from where the one before it
// ended (a program that sets each cell on its own may set two cells that close). Its box is in the
// page's displayed orientation (DisplayedPage): points, x to the right and y up as the page is
// shown. A plain value.
#pragma once

#include <QString>

namespace tables {

struct Word {
    QString text;
    // The text without its raised marks (RaisedMark), such as a footnote mark after a number.
    QString baselineText;
    double left = 0, right = 0, bottom = 0, top = 0;
    double fontSize = 0; // of its largest character
    int line = 0;        // its text line, counted in reading order
    bool attached = false; // a part that follows the one before it with no space between
    // Its characters set along the page's lines, and the sum of their widths: none for a run set
    // across the lines or at a slant (a header cell turned by 90° or 45°), which is one word, read
    // in its own direction.
    int characters = 0;
    double characterWidths = 0;
    // The quarter turns of its reading direction as the page is shown (DisplayedPage::quarterTurns):
    // 0 along the page's lines.
    int turns = 0;
    // Most of its letters read right to left (Hebrew, Arabic): its text is in logical order, and
    // the words of its line come from the line's right end.
    bool rightToLeft = false;

    double width() const { return right - left; }
    double height() const { return top - bottom; }
    double midX() const { return (left + right) / 2; }
    double midY() const { return (bottom + top) / 2; }
    bool upright() const { return characters > 0; }

    bool operator==(const Word &) const = default;
};

} // namespace tables
