// One word of page text as table detection reads it: the characters of one line between blanks and
// word spaces, with its box in page space (points, origin bottom-left, y up), or a part of such a
// word whose first glyph stands apart from where the one before it ended (a program that sets each
// table cell on its own may have set two cells that close). A plain value.
#pragma once

#include <QString>

struct PDFTextWord {
    QString text;
    // The text without its superscripts: characters smaller than the word's largest and raised
    // above its baseline, such as a footnote mark after a number.
    QString baselineText;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    int line = 0;          // the page's text line it belongs to, counted in the lines' order
    bool attached = false; // a part that follows the one before it with no space between
    int characters = 0;    // its characters, and the sum of their widths
    double characterWidths = 0;
    double fontSize = 0; // of its largest character

    bool operator==(const PDFTextWord &) const = default;
};
