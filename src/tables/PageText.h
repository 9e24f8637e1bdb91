// What the table reader reads of one page: its characters in the page's content order and the lines
// it draws, in page space as the PDF layer gives them, and the page's /Rotate. The characters come
// one at a time, so a page of many is never held twice; tests give characters of their own.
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

    static PageText of(const platform::PdfPage &page);
};

} // namespace tables
