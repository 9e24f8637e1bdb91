// The application's own PDF engine: reads the text lines of a page in reading order, and writes a
// document anew with drawings added on top of chosen pages. A document keeps its source bytes
// unchanged; save never consumes the drawings.
#pragma once

#include "pdf/CorePDFError.h"
#include "pdf/PDFTextLine.h"
#include "platform/PdfTextChar.h"

#include <vector>

namespace platform {
class PdfPage;
}

class CorePDFDocument {
public:
    // The page's lines, rows from the top down and runs left to right; empty for a page
    // without text. Only reads the page.
    static std::vector<PDFTextLine> extractTextLines(const platform::PdfPage &page);
    // The same grouping over characters already collected, in the page's content order.
    static std::vector<PDFTextLine> linesFromCharacters(const std::vector<platform::PdfTextChar> &characters);

private:
    struct CharInfo {
        QString text;
        double minX, minY, maxX, maxY;
        QString fontName;
        double fontSize;
        float red, green, blue;
        double width() const { return maxX - minX; }
        double height() const { return maxY - minY; }
    };

    static void sortCharacters(std::vector<CharInfo> &characters);
    static double medianMinY(const std::vector<CharInfo> &row);
    static void splitAtGaps(std::vector<CharInfo> &row, std::vector<PDFTextLine> &lines);
    static void makeTextLine(const std::vector<CharInfo> &piece, std::vector<PDFTextLine> &lines);
};
