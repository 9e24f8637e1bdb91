#include "platform/pdf/DisplayListCache.h"
#include "platform/pdf/PageData.h"
#include "platform/pdf/PageDisplayList.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"
#include "support/PdfFixture.h"

#include <gtest/gtest.h>

using platform::PdfDocument;
using platform::detail::DisplayListCache;
using platform::detail::PageDisplayList;

namespace {

// Page 0 a detailed drawing (thousands of small squares), the others a line of text each.
PdfDocument drawingAndTexts(int texts)
{
    testsupport::PdfFixture pdf;
    QByteArray squares;
    for (int i = 0; i < 6000; ++i)
        squares += QByteArray::number(i % 100 * 5) + " " + QByteArray::number(i / 100 * 5) + " 3 3 re f\n";
    pdf.addPage(squares);
    for (int i = 0; i < texts; ++i)
        pdf.addPage("BT /F1 12 Tf 72 700 Td (Sida " + QByteArray::number(i + 1) + ") Tj ET");
    return PdfDocument::fromData(pdf.build());
}

// The first recording that uses a font loads it, which that list alone would be charged for (it
// stays in the document's store for the others): recorded twice, the second list is the page's own.
std::shared_ptr<const PageDisplayList> listOf(const PdfDocument &doc, int page)
{
    PageDisplayList::record(doc.page(page).data());
    return PageDisplayList::record(doc.page(page).data());
}

} // namespace

// A list knows the memory it holds: a detailed drawing's is many times a line of text's.
TEST(DisplayListCache, AListsSizeFollowsItsContent)
{
    const PdfDocument doc = drawingAndTexts(1);
    const auto drawing = listOf(doc, 0);
    const auto text = listOf(doc, 1);
    EXPECT_GT(drawing->bytes(), 100'000u);
    EXPECT_GT(drawing->bytes(), 10 * text->bytes());
}

// Lists of pages nobody shows stay within a memory bound, least recently used going first; a
// shown page's list stays whatever its size.
TEST(DisplayListCache, UnshownListsStayWithinTheirBytesLeastRecentlyUsedFirst)
{
    const PdfDocument doc = drawingAndTexts(4);
    const auto drawing = listOf(doc, 0);
    std::vector<std::shared_ptr<const PageDisplayList>> texts;
    size_t textBytes = 0;
    for (int page = 1; page <= 4; ++page) {
        texts.push_back(listOf(doc, page));
        textBytes = std::max(textBytes, texts.back()->bytes());
    }
    const quint64 revision = doc.revision();

    // Room for three text pages, not for the drawing.
    DisplayListCache cache(3 * textBytes);
    for (int page = 1; page <= 3; ++page)
        cache.insert(page, texts[size_t(page - 1)]);
    EXPECT_EQ(cache.count(), 3);
    // Page 1 used again: page 2 is now the least recent.
    EXPECT_NE(cache.find(1, revision), nullptr);
    cache.insert(4, texts[3]);
    EXPECT_EQ(cache.count(), 3);
    EXPECT_EQ(cache.find(2, revision), nullptr);
    EXPECT_NE(cache.find(1, revision), nullptr);
    EXPECT_NE(cache.find(4, revision), nullptr);

    // The drawing alone is over the bound: unshown, it does not stay, and pushes out nothing.
    cache.insert(0, drawing);
    EXPECT_EQ(cache.find(0, revision), nullptr);
    EXPECT_EQ(cache.count(), 3);

    // Shown, it stays beside the text pages.
    const quint64 viewer = 1;
    cache.setShown(viewer, {0});
    cache.insert(0, drawing);
    EXPECT_NE(cache.find(0, revision), nullptr);
    EXPECT_EQ(cache.count(), 4);
    // No longer shown, it is the one to go.
    cache.setShown(viewer, {});
    EXPECT_EQ(cache.find(0, revision), nullptr);
    EXPECT_NE(cache.find(1, revision), nullptr);
    EXPECT_NE(cache.find(3, revision), nullptr);
    EXPECT_NE(cache.find(4, revision), nullptr);
}
