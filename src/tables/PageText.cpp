#include "tables/PageText.h"

#include "platform/pdf/PageRulings.h"
#include "platform/pdf/PdfPage.h"

namespace tables {

PageText PageText::of(const platform::PdfPage &page)
{
    PageText text;
    text.characters.reserve(4096);
    text.rulings = platform::forEachCharacterAndRuling(
        page, [&](const platform::PdfTextChar &c) { text.characters.push_back(c); });
    text.rotation = page.rotation();
    return text;
}

} // namespace tables
