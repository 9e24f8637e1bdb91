// What a view reads of a whole document (page count, page objects, boxes, geometries) is kept
// between page-tree edits, so it is answered while another thread holds the document; a page
// handle let go meanwhile does not wait either. After an edit or a turned page the reads are
// fresh. Another thread holds the document's lock until the test lets go.
#include "platform/pdf/PageGeometry.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"
#include "support/DocumentLockHolder.h"
#include "support/PageViewTesting.h"

#include <gtest/gtest.h>

#include <optional>

using platform::PdfBox;
using platform::PdfDocument;

TEST(HeldDocumentReads, WholeDocumentReadsAreAnsweredWhileHeldAndFreshAfterAnEdit)
{
    PdfDocument document = PdfDocument::fromData(testsupport::numberedPages(3));
    const std::vector<int> objects = document.pageObjectNumbers();
    const std::vector<QRectF> boxes = document.pageBoxes(PdfBox::Media);
    const std::vector<platform::PageGeometry> geometries = platform::PageGeometry::ofAll(document);
    std::optional<platform::PdfPage> page = document.page(1);
    ASSERT_EQ(document.pageCount(), 3);

    {
        testsupport::DocumentLockHolder holder(document);
        EXPECT_EQ(document.pageCount(), 3);
        EXPECT_EQ(document.pageObjectNumbers(), objects);
        EXPECT_EQ(document.pageObjectNumber(2), objects[2]);
        EXPECT_EQ(document.pageBoxes(PdfBox::Media), boxes);
        EXPECT_EQ(platform::PageGeometry::ofAll(document).size(), geometries.size());
        page.reset(); // dropped later, by the next user of the document
        EXPECT_TRUE(holder.stillHeld());
    }

    document.page(0).setRotation(90);
    const std::vector<platform::PageGeometry> turned = platform::PageGeometry::ofAll(document);
    EXPECT_EQ(turned[0].size, geometries[0].size.transposed());
    EXPECT_EQ(turned[1].size, geometries[1].size);

    document.removePage(0);
    EXPECT_EQ(document.pageCount(), 2);
    EXPECT_EQ(document.pageObjectNumbers(), (std::vector<int>{objects[1], objects[2]}));
    EXPECT_EQ(document.pageObjectNumber(0), objects[1]);
    EXPECT_EQ(document.pageBoxes(PdfBox::Media).size(), 2u);
    EXPECT_EQ(platform::PageGeometry::ofAll(document).size(), 2u);
    EXPECT_EQ(document.page(1).objectNumber(), objects[2]);
}
