// A piece of text with one set of character attributes: font family, size in points (0 for
// none), colour, bold and italic. A line feed in the text ends a paragraph; a form feed stands for
// a page break.
#pragma once

#include <QString>

struct AttributedRun {
    QString text;
    QString fontFamily;
    double fontSize = 0;
    float red = 0, green = 0, blue = 0; // sRGB, 0 to 1
    bool bold = false;
    bool italic = false;

    // Whether both carry the same attributes, whatever their text.
    bool sameAttributes(const AttributedRun &other) const
    {
        return fontFamily == other.fontFamily && fontSize == other.fontSize && red == other.red &&
               green == other.green && blue == other.blue && bold == other.bold && italic == other.italic;
    }
    bool operator==(const AttributedRun &) const = default;
};
