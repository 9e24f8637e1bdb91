// A piece of text with one set of character attributes: font family, size in points (0 for
// none), colour, bold, italic and whether it reads right to left. A line feed in the text ends a
// paragraph; a form feed stands for a page break. A paragraph reads right to left when the run
// that opens it says so.
#pragma once

#include <QString>

struct AttributedRun {
    QString text;
    QString fontFamily;
    double fontSize = 0;
    float red = 0, green = 0, blue = 0; // sRGB, 0 to 1
    bool bold = false;
    bool italic = false;
    bool rightToLeft = false;          // its text reads right to left (Hebrew, Arabic)
    bool rightToLeftParagraph = false; // the paragraph it opens reads right to left

    // Whether both carry the same attributes, whatever their text.
    bool sameAttributes(const AttributedRun &other) const
    {
        return fontFamily == other.fontFamily && fontSize == other.fontSize && red == other.red &&
               green == other.green && blue == other.blue && bold == other.bold && italic == other.italic &&
               rightToLeft == other.rightToLeft;
    }
    bool operator==(const AttributedRun &) const = default;
};
