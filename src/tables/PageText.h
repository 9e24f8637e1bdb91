// What the table reader reads of one page: its characters and the lines it draws, in page space
// as the PDF layer gives them, and the page's /Rotate. A plain value; tests build it by hand.
#pragma once

#include "platform/pdf/PdfRuling.h"
#include "platform/pdf/PdfTextChar.h"

#include <vector>

namespace platform {
class PdfPage;
}

namespace tables {

struct PageText {
    std::vector<platform::PdfTextChar> characters; // in the page's content order
    std::vector<platform::PdfRuling> rulings;
    int rotation = 0;

    static PageText of(const platform::PdfPage &page);
};

} // namespace tables
