// Lines of text in Helvetica (/F1 of PdfFixture's pages) for generated test pages: the content
// operators that set a line, and how wide it sets.
#pragma once

#include <QByteArray>

namespace testsupport {

// One line of Helvetica (11 pt unless size says) at x, y; text in WinAnsi (Latin-1) bytes.
inline QByteArray textAt(double x, double y, const QByteArray &text, const char *font = "/F1",
                         double size = 11)
{
    return "BT " + QByteArray(font) + ' ' + QByteArray::number(size) + " Tf " + QByteArray::number(x) + ' ' +
           QByteArray::number(y) + " Td (" + text + ") Tj ET\n";
}

// The width of text set in Helvetica at size: its advances in thousandths of an em (WinAnsi bytes;
// the Latin-1 letters the tests use).
inline double helveticaWidth(const QByteArray &text, double size)
{
    static const int ascii[] = {
        278,  278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278, // space to /
        556,  556, 556, 556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556, // 0 to ?
        1015, 667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833, 722, 778, // @ to O
        667,  778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278, 278, 278, 469, 556, // P to _
        333,  556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556, // ` to o
        556,  556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584};     // p to ~
    double width = 0;
    for (const char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u >= 32 && u < 127)
            width += ascii[u - 32];
        else if (u == 0xc4 || u == 0xc5) // Ä Å
            width += 667;
        else if (u == 0xd6) // Ö
            width += 778;
        else // ä å ö é
            width += 556;
    }
    return width * size / 1000.0;
}

} // namespace testsupport
