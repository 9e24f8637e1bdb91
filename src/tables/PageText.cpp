#include "tables/PageText.h"

#include "platform/pdf/PageRulings.h"
#include "platform/pdf/PdfPage.h"

namespace tables {

PageText PageText::of(const platform::PdfPage &page)
{
    return {[page](const Visit &visit) { return platform::forEachCharacterAndRuling(page, visit); },
            page.rotation()};
}

} // namespace tables
