// What a view reads of a whole document (page count, page objects, boxes, geometries) is kept
// between page-tree edits, so it is answered while another thread holds the document; a page
// handle let go meanwhile does not wait either. After an edit or a turned page the reads are
// fresh. Another thread holds the document's lock until the test lets go.
#include "platform/pdf/PageGeometry.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"
#include "support/DocumentLockHolder.h"
#include "support/PageViewTesting.h"
#include "support/PdfFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>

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

namespace {

// 300 pages, too many to read at once: the first one wide, the others tall.
QByteArray manyPagesFirstWide()
{
    testsupport::PdfFixture pdf;
    for (int i = 0; i < 300; ++i)
        pdf.addPage("BT /F1 12 Tf 20 100 Td (P" + QByteArray::number(i) + ") Tj ET", {},
                    i == 0 ? "[0 0 842 595]" : "[0 0 595 842]");
    return pdf.build();
}

// What a sidebar's first screen reads of a document.
struct FirstScreen {
    std::vector<int> objects;
    QRectF firstBox;
    QSizeF firstShown; // the crop box as shown: a sidebar card's shape
    bool operator==(const FirstScreen &) const = default;
};

void PrintTo(const FirstScreen &read, std::ostream *out)
{
    *out << "objects";
    for (int object : read.objects)
        *out << ' ' << object;
    *out << ", page one " << read.firstBox.width() << 'x' << read.firstBox.height() << " shown "
         << read.firstShown.width() << 'x' << read.firstShown.height();
}

FirstScreen firstScreenOf(const PdfDocument &document)
{
    FirstScreen read;
    for (int i = 0; i < 16; ++i)
        read.objects.push_back(document.pageObjectNumber(i));
    read.firstBox = document.pageBox(0, PdfBox::Media);
    read.firstShown = document.pageDisplaySize(0, PdfBox::Crop);
    document.readsEveryPageCheaply(); // asked before the sidebar reads; only whether it waits
    return read;
}

} // namespace

// A large document's page count comes with what the first screen of a sidebar reads (the first
// pages' objects, page one's box), so a sidebar made while a render holds the document does not
// wait; after every kind of page-tree edit they are read anew, never stale.
TEST(HeldDocumentReads, TheFirstPagesComeWithTheCountAndFollowEveryEdit)
{
    const QByteArray bytes = manyPagesFirstWide();
    const PdfDocument reference = PdfDocument::fromData(bytes);
    std::vector<int> objects;
    for (int i = 0; i < 300; ++i)
        objects.push_back(reference.pageObjectNumber(i));
    const auto expected = [&](const std::vector<int> &order, bool wideFirst) {
        FirstScreen read;
        read.objects.assign(order.begin(), order.begin() + 16);
        read.firstBox = wideFirst ? QRectF(0, 0, 842, 595) : QRectF(0, 0, 595, 842);
        read.firstShown = read.firstBox.size();
        return read;
    };
    const auto heldRead = [](PdfDocument &document) {
        document.pageCount();
        testsupport::DocumentLockHolder holder(document);
        const FirstScreen read = firstScreenOf(document);
        EXPECT_TRUE(holder.stillHeld());
        return read;
    };

    PdfDocument document = PdfDocument::fromData(bytes);
    std::vector<int> order = objects;
    EXPECT_EQ(heldRead(document), expected(order, true));

    document.movePage(0, 5);
    std::rotate(order.begin(), order.begin() + 1, order.begin() + 6);
    EXPECT_EQ(heldRead(document), expected(order, false)) << "moved";

    document.removePage(1);
    order.erase(order.begin() + 1);
    EXPECT_EQ(heldRead(document), expected(order, false)) << "removed";

    document.insertPageCopy(0, reference, 0);
    const int copy = document.pageObjectNumber(0);
    order.insert(order.begin(), copy);
    EXPECT_EQ(heldRead(document), expected(order, true)) << "inserted";

    std::reverse(order.begin(), order.end());
    document.setPageOrder(order);
    EXPECT_EQ(heldRead(document), expected(order, false)) << "reordered";
}
