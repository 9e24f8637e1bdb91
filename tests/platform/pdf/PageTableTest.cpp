// Page objects read by index stay right through page-tree edits: the document keeps MuPDF's page
// table between edits, and pages loaded before an edit never stand in for another index after it.
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"
#include "platform/pdf/links/PdfLink.h"
#include "platform/pdf/links/PdfPageLinks.h"
#include "platform/pdf/mu/MuContext.h"
#include "support/PdfFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

using platform::PdfBox;
using platform::PdfDocument;
using platform::PdfPage;
using testsupport::PdfFixture;

namespace {

// Pages "P0" … "P<n-1>", page i being (100 + 10 i) points wide.
PdfDocument numberedPages(int count)
{
    PdfFixture pdf;
    for (int i = 0; i < count; ++i)
        pdf.addPage("BT /F1 12 Tf 20 700 Td (P" + QByteArray::number(i) + ") Tj ET", {},
                    "[0 0 " + QByteArray::number(100 + 10 * i) + " 792]");
    return PdfDocument::fromData(pdf.build());
}

QString textOf(const PdfPage &page)
{
    QString text;
    for (const auto &c : page.characters())
        text += c.text();
    return text;
}

// What every way of reading a page by index says, against the expected order of the original
// pages: object numbers from the table and from loaded pages, boxes and text.
void expectPages(const PdfDocument &doc, const std::vector<int> &original, const std::vector<int> &objects)
{
    ASSERT_EQ(doc.pageCount(), int(original.size()));
    std::vector<int> expected;
    for (int page : original)
        expected.push_back(objects[size_t(page)]);
    EXPECT_EQ(doc.pageObjectNumbers(), expected);
    for (int i = 0; i < doc.pageCount(); ++i) {
        SCOPED_TRACE(i);
        const int page = original[size_t(i)];
        EXPECT_EQ(doc.pageObjectNumber(i), expected[size_t(i)]);
        const PdfPage loaded = doc.page(i);
        EXPECT_EQ(loaded.objectNumber(), expected[size_t(i)]);
        EXPECT_EQ(textOf(loaded), QString("P%1").arg(page));
        EXPECT_DOUBLE_EQ(doc.pageBox(i, PdfBox::Media).width(), 100 + 10 * page);
        EXPECT_EQ(doc.pageBox(i, PdfBox::Crop), loaded.box(PdfBox::Crop));
    }
}

struct TreeEdit {
    const char *name;
    std::function<void(PdfDocument &)> edit;
    std::vector<int> after; // the original pages in their new order
};

} // namespace

TEST(PageTable, PageObjectsAreRightAfterEveryKindOfPageEdit)
{
    const std::vector<TreeEdit> edits = {
        {"delete the first", [](PdfDocument &d) { d.removePage(0); }, {1, 2, 3, 4, 5}},
        {"delete in the middle", [](PdfDocument &d) { d.removePage(3); }, {0, 1, 2, 4, 5}},
        {"delete the last", [](PdfDocument &d) { d.removePage(5); }, {0, 1, 2, 3, 4}},
        {"move forward", [](PdfDocument &d) { d.movePage(1, 4); }, {0, 2, 3, 4, 1, 5}},
        {"move back", [](PdfDocument &d) { d.movePage(5, 0); }, {5, 0, 1, 2, 3, 4}},
        {"exchange", [](PdfDocument &d) { d.exchangePages(0, 5); }, {5, 1, 2, 3, 4, 0}},
        {"delete twice", [](PdfDocument &d) { d.removePage(1), d.removePage(1); }, {0, 3, 4, 5}},
    };
    for (const TreeEdit &edit : edits) {
        SCOPED_TRACE(edit.name);
        PdfDocument doc = numberedPages(6);
        const std::vector<int> objects = doc.pageObjectNumbers();
        // Every page loaded and kept before the edit, as views hold them.
        std::vector<PdfPage> held;
        for (int i = 0; i < doc.pageCount(); ++i)
            held.push_back(doc.page(i));
        edit.edit(doc);
        expectPages(doc, edit.after, objects);
        // The handles still show the pages they were taken for.
        for (size_t i = 0; i < held.size(); ++i)
            EXPECT_EQ(held[i].objectNumber(), objects[i]);
    }
}

TEST(PageTable, InsertedCopiesTakeTheirPlaceAndShiftTheRest)
{
    PdfDocument doc = numberedPages(4);
    const PdfDocument other = numberedPages(6);
    const std::vector<int> before = doc.pageObjectNumbers();
    const PdfPage third = doc.page(2);
    doc.insertPageCopy(1, other, 5);
    doc.insertPageCopy(doc.pageCount(), doc, 0); // a copy of its own first page, at the end
    ASSERT_EQ(doc.pageCount(), 6);
    const std::vector<int> after = doc.pageObjectNumbers();
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[2], before[1]);
    EXPECT_EQ(after[3], before[2]);
    EXPECT_EQ(after[4], before[3]);
    EXPECT_NE(after[1], before[1]);
    EXPECT_NE(after[5], before[0]);
    const QStringList expected{"P0", "P5", "P1", "P2", "P3", "P0"};
    for (int i = 0; i < doc.pageCount(); ++i) {
        EXPECT_EQ(textOf(doc.page(i)), expected[i]) << i;
        EXPECT_EQ(doc.page(i).objectNumber(), after[size_t(i)]) << i;
    }
    EXPECT_EQ(third.objectNumber(), before[2]);
    EXPECT_TRUE(testsupport::qpdfCheck(doc.write()));
}

// MuPDF indexes only page-tree nodes that name their /Type; without one, lookups walk the tree.
TEST(PageTable, APageWithoutItsTypeIsStillFoundAndEdited)
{
    const QByteArray bytes = "%PDF-1.4\n"
                             "1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
                             "2 0 obj << /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >> endobj\n"
                             "3 0 obj << /Parent 2 0 R /MediaBox [0 0 100 100] >> endobj\n"
                             "4 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] >> endobj\n"
                             "5 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 300 100] >> endobj\n"
                             "trailer << /Root 1 0 R /Size 6 >>\n%%EOF\n";
    PdfDocument doc = PdfDocument::fromData(bytes);
    EXPECT_EQ(doc.pageObjectNumbers(), (std::vector<int>{3, 4, 5}));
    EXPECT_DOUBLE_EQ(doc.pageBox(0, PdfBox::Media).width(), 100);
    EXPECT_DOUBLE_EQ(doc.pageBox(2, PdfBox::Media).width(), 300);
    doc.movePage(0, 2);
    EXPECT_EQ(doc.pageObjectNumbers(), (std::vector<int>{4, 5, 3}));
    EXPECT_EQ(doc.page(2).objectNumber(), 3);
}

TEST(PageTable, AnIndexOutsideTheDocumentThrows)
{
    const PdfDocument doc = numberedPages(2);
    EXPECT_THROW(doc.pageObjectNumber(2), platform::PdfError);
    EXPECT_THROW(doc.pageObjectNumber(-1), platform::PdfError);
    EXPECT_THROW(doc.pageBox(2, PdfBox::Media), platform::PdfError);
    EXPECT_THROW(doc.page(2), platform::PdfError);
}

namespace {

// Twenty pages, the last with links to pages 5 (by number), 7 (by a name that resolves to a
// number), 3 (by its page object) and 11 (by number, through a GoTo action).
QByteArray linkingPages()
{
    PdfFixture pdf;
    pdf.catalogExtra = "/Dests << /chapter [7 /Fit] >>";
    int third = 0;
    for (int i = 0; i < 19; ++i) {
        const int number = pdf.addPage("BT /F1 12 Tf 20 700 Td (P" + QByteArray::number(i) + ") Tj ET");
        if (i == 3)
            third = number;
    }
    const QByteArray links = "/Annots ["
                             "<< /Type /Annot /Subtype /Link /Rect [10 10 50 50] /Dest [5 /XYZ 10 20 0] >> "
                             "<< /Type /Annot /Subtype /Link /Rect [60 10 100 50] /Dest /chapter >> "
                             "<< /Type /Annot /Subtype /Link /Rect [110 10 150 50] /Dest [" +
                             QByteArray::number(third) +
                             " 0 R /XYZ 30 40 0] >> "
                             "<< /Type /Annot /Subtype /Link /Rect [160 10 200 50] "
                             "/A << /S /GoTo /D [11 /Fit] >> >>]";
    pdf.addPage("BT /F1 12 Tf 20 700 Td (P19) Tj ET", links);
    return pdf.build();
}

} // namespace

// With the page table loaded, loading a page whose links name pages by number and resolving its
// links' targets keep nothing: the document leaves no memory behind once it goes.
TEST(PageTable, LinksToOtherPagesKeepNothingOnceTheDocumentGoes)
{
    const QByteArray bytes = linkingPages();
    std::vector<int> targets;
    std::int64_t kept = -1;
    // On a thread of its own: the document is freed there, where its memory is counted.
    std::thread reader([&] {
        const std::int64_t before = platform::mu::threadAllocatedBytes();
        {
            const PdfDocument doc = PdfDocument::fromData(bytes);
            ASSERT_EQ(doc.pageObjectNumbers().size(), 20u); // the table loaded
            for (int round = 0; round < 3; ++round) {
                const PdfPage page = doc.page(19);
                targets.clear();
                for (const platform::PdfLink &link : platform::links(page))
                    targets.push_back(link.destination ? link.destination->page : -1);
            }
        }
        kept = platform::mu::threadAllocatedBytes() - before;
    });
    reader.join();
    EXPECT_EQ(targets, (std::vector<int>{5, 7, 3, 11}));
    EXPECT_EQ(kept, 0);
}
