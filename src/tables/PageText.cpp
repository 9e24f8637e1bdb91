#include "tables/PageText.h"

#include "platform/pdf/PageRulings.h"
#include "platform/pdf/PdfPage.h"

#include <memory>

namespace tables {

PageText PageText::of(const platform::PdfPage &page)
{
    // The scan is noted by the one reading of the page's text, and read for rules only if there.
    const auto scan = std::make_shared<platform::PageScan>();
    return {[page, scan](const Visit &visit) { return platform::forEachCharacterAndRuling(page, visit, scan.get()); },
            page.rotation(), [scan](double slant) { return scan->rulings(slant); }};
}

} // namespace tables
