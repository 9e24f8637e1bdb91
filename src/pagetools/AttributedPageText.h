// The text of one page as attributed text in reading order: the page's text lines (PageTextReader:
// each in its own direction, its text in logical order) one after another, each ended by a line
// feed (or a space where the next goes on its row, in the way the row reads), every character
// with its font family, size, colour, bold, italic and whether it reads right to left; characters
// with equal attributes share a run. A paragraph whose line reads right to left is one. Empty for a
// page without text. Rows are read as the page is shown (its /Rotate applied, each line in its own
// direction), as the table reader reads them.
#pragma once

#include "pagetools/AttributedRun.h"
#include "platform/pdf/PdfTextChar.h"

#include <vector>

namespace platform {
class PdfPage;
}

class AttributedPageText {
public:
    static std::vector<AttributedRun> of(const platform::PdfPage &page);
    // The same over characters already read in reading order, each with its line's number
    // (PdfPage::readingCharacters), of a page turned by rotation (its /Rotate); rightToLeftLines:
    // by line number, whether that line reads right to left (none when empty).
    static std::vector<AttributedRun> fromCharacters(const std::vector<platform::PdfTextChar> &characters,
                                                     int rotation = 0,
                                                     const std::vector<bool> &rightToLeftLines = {});

private:
    class Builder;
};
