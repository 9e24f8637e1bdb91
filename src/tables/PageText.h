// What the table reader reads of one page: its characters in the page's content order and the lines
// it draws, in page space as the PDF layer gives them, the page's /Rotate, and the rules a scanned
// image under an OCR text layer draws in its pixels. The characters come one at a time, so a page of
// many is never held twice; tests give characters of their own.
#pragma once

#include "platform/pdf/PdfRuling.h"
#include "platform/pdf/PdfTextChar.h"

#include <functional>
#include <vector>

namespace platform {
class PdfPage;
}

namespace tables {

struct PageText {
    using Visit = std::function<void(const platform::PdfTextChar &)>;

    // Visits every character in content order and answers the rulings.
    std::function<std::vector<platform::PdfRuling>(const Visit &)> read;
    int rotation = 0;
    // The rules the scanned image under the page's OCR text draws, read along the slant its text
    // is read at (radians, counter-clockwise), as rulings in page space; asked once read has run.
    // None for a page without such an image, nor when not given.
    std::function<std::vector<platform::PdfRuling>(double slant)> scanRulings;

    static PageText of(const platform::PdfPage &page);
};

} // namespace tables
