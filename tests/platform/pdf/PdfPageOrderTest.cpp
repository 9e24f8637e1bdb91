/*
 * Checks that the pages of a PdfDocument can be reordered, dropped, inserted and copied without
 * harm to the pages themselves. The generated files carry one letter per page, so a page order can
 * be compared as a string such as "EABCD". Pages are given to setPageOrder by object number, but
 * to insertBlankPage, insertPageCopies and copyPages by zero-based index. The tests look at the
 * changed document in memory and also pass the bytes from write() to qpdfCheck, in several cases
 * parsing them again to see that the change reached the file.
 */
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"
#include "support/NestedPageTree.h"
#include "support/PdfFixture.h"
#include "support/PdfVariants.h"

#include <gtest/gtest.h>

using platform::PdfBox;
using platform::PdfDocument;
using platform::PdfError;
using testsupport::PdfFixture;
using testsupport::PdfVariant;

namespace {

// Pages that read letters, stored as variant.
PdfDocument lettered(const QByteArray &letters, PdfVariant variant = PdfVariant::plain)
{
    // Page i shows only letters[i], so index and letter identify each other. The letter goes
    // unescaped into a PDF string literal; a parenthesis or backslash would break the content
    // stream.
    PdfFixture pdf;
    for (char letter : letters)
        pdf.addPage(QByteArray("BT /F1 12 Tf 72 700 Td (") + letter + ") Tj ET");
    return PdfDocument::fromData(testsupport::pdfVariant(pdf.build(), variant));
}

QString textOf(const platform::PdfPage &page)
{
    // Characters are joined in the order the page returns them, with no separator, and a page
    // without text gives an empty string.
    QString text;
    for (const auto &c : page.characters())
        text += c.text();
    return text;
}

// Each page's text as MuPDF reads it from the document now.
QString letters(const PdfDocument &doc)
{
    // A blank page adds nothing here: A, blank, B still reads "AB", so tests that insert blanks
    // check pageCount as well.
    QString result;
    for (int i = 0; i < doc.pageCount(); ++i)
        result += textOf(doc.page(i));
    return result;
}

// The size a page is shown at: its crop box turned by its rotation.
QSizeF shown(const platform::PdfPage &page)
{
    QSizeF size = page.box(PdfBox::Crop).size();
    // Quarter turns (90 and 270) leave a remainder and swap the sides, so a 300×400 crop box
    // turned by 90 is shown as 400×300; 0 and 180 keep the size.
    if (page.rotation() % 180 != 0)
        size.transpose();
    return size;
}

} // namespace

// In every form a producer stores the file in.
TEST(PdfPageOrder, TheSamePageObjectsTakeTheGivenOrder)
{
    for (const PdfVariant variant : testsupport::allPdfVariants()) {
        SCOPED_TRACE(testsupport::variantName(variant));
        PdfDocument doc = lettered("ABCDE", variant);
        // Taken before the reorder, so objects[0] stays the number of page A throughout; after
        // setPageOrder the document lists the numbers in the new order.
        const std::vector<int> objects = doc.pageObjectNumbers();
        // Index 4 holds E now but D after the reorder, so a handle that merely remembered its
        // index would read "D" below.
        const platform::PdfPage e = doc.page(4);
        doc.setPageOrder({objects[4], objects[0], objects[1], objects[2], objects[3]});
        EXPECT_EQ(letters(doc), "EABCD");
        EXPECT_EQ(doc.pageObjectNumbers(),
                  (std::vector<int>{objects[4], objects[0], objects[1], objects[2], objects[3]}));
        // A page handle taken before follows its page.
        EXPECT_EQ(textOf(e), "E");
        EXPECT_EQ(doc.page(0).objectNumber(), e.objectNumber());
        const QByteArray written = doc.write();
        EXPECT_TRUE(testsupport::qpdfCheck(written));
        EXPECT_EQ(letters(PdfDocument::fromData(written)), "EABCD");
    }
}

// In every form a producer stores the file in.
TEST(PdfPageOrder, PagesLeftOutLeaveTheDocument)
{
    for (const PdfVariant variant : testsupport::allPdfVariants()) {
        SCOPED_TRACE(testsupport::variantName(variant));
        PdfDocument doc = lettered("ABCDE", variant);
        const std::vector<int> objects = doc.pageObjectNumbers();
        // Neither a prefix nor in the old order: "DB" shows both that A, C and E are gone and that
        // the given order counts.
        doc.setPageOrder({objects[3], objects[1]});
        EXPECT_EQ(doc.pageCount(), 2);
        EXPECT_EQ(letters(doc), "DB");
        const QByteArray written = doc.write();
        EXPECT_TRUE(testsupport::qpdfCheck(written));
        const PdfDocument reread = PdfDocument::fromData(written);
        EXPECT_EQ(reread.pageCount(), 2);
        EXPECT_EQ(letters(reread), "DB");
    }
}

TEST(PdfPageOrder, AListThatIsNoPageOrderChangesNothing)
{
    PdfFixture pdf;
    for (const char *letter : {"A", "B", "C"})
        pdf.addPage(QByteArray("BT /F1 12 Tf 72 700 Td (") + letter + ") Tj ET");
    // These three objects exist in the file but are not pages: a font dictionary, a page tree node
    // without children and a bare integer.
    const int font = pdf.addObject("<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>");
    const int node = pdf.addObject("<< /Type /Pages /Kids [] /Count 0 >>");
    const int number = pdf.addObject("42");
    PdfDocument doc = PdfDocument::fromData(pdf.build());
    const std::vector<int> objects = doc.pageObjectNumbers();
    // Compared after all the refused calls, so a failed setPageOrder must not count as a change to
    // the document.
    const quint64 revision = doc.revision();
    // Apart from the empty list, each starts with a valid page, so the bad entry is met only after
    // a good one and a partly applied order would show.
    const std::vector<std::vector<int>> refused = {
        {},
        {objects[0], objects[0], objects[1]},
        {objects[0], font},
        {objects[0], node},
        {objects[0], number},
        {objects[0], 100000}, // no such object
        {objects[0], -3},
    };
    for (const std::vector<int> &order : refused) {
        EXPECT_THROW(doc.setPageOrder(order), PdfError) << order.size();
        EXPECT_EQ(doc.pageObjectNumbers(), objects);
        EXPECT_EQ(letters(doc), "ABC");
    }
    EXPECT_EQ(doc.revision(), revision);
}

// Reordered out of a nested tree, every page keeps its size, rotation and resources (its text is
// drawn with a font its node gave it).
TEST(PdfPageOrder, PagesOfANestedTreeKeepWhatTheyInherited)
{
    const QByteArray bytes = testsupport::nestedPageTreePdf();
    // The input must pass first, or a failed check after the reorder would say nothing about the
    // reorder.
    ASSERT_TRUE(testsupport::qpdfCheck(bytes));
    PdfDocument doc = PdfDocument::fromData(bytes);
    const std::vector<testsupport::NestedPage> pages = testsupport::nestedPageTreePages();
    ASSERT_EQ(doc.pageCount(), 5);
    // Confirms the table of expected pages against the untouched document, so that a later
    // mismatch comes from reordering, writing or rereading.
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(shown(doc.page(i)), pages[size_t(i)].shown) << i;
        ASSERT_EQ(doc.page(i).rotation(), pages[size_t(i)].rotation) << i;
    }
    const std::vector<int> objects = doc.pageObjectNumbers();
    // order[at] is the old index of the page that goes to place at: old page 4 comes first, and
    // old page 3 keeps its place. The loop below turns these indexes into the object numbers
    // setPageOrder takes.
    const std::vector<int> order = {4, 2, 0, 3, 1};
    std::vector<int> reordered;
    for (int i : order)
        reordered.push_back(objects[size_t(i)]);
    doc.setPageOrder(reordered);

    const QByteArray written = doc.write();
    EXPECT_TRUE(testsupport::qpdfCheck(written));
    const PdfDocument reread = PdfDocument::fromData(written);
    for (int at = 0; at < 5; ++at) {
        const testsupport::NestedPage &page = pages[size_t(order[size_t(at)])];
        EXPECT_EQ(shown(reread.page(at)), page.shown) << at;
        EXPECT_EQ(reread.page(at).rotation(), page.rotation) << at;
        // Poppler reads the written bytes independently of PdfDocument.
        EXPECT_EQ(testsupport::popplerText(written, at).trimmed(), page.text) << at;
    }
}

TEST(PdfPageOrder, ABlankPageHasItsSizeAndNothingElse)
{
    PdfDocument doc = lettered("AB");
    // The index is the place the new page takes: 1 puts it between A and B.
    doc.insertBlankPage(1, QSizeF(842, 595));
    ASSERT_EQ(doc.pageCount(), 3);
    EXPECT_EQ(letters(doc), "AB");
    const platform::PdfPage blank = doc.page(1);
    EXPECT_EQ(blank.box(PdfBox::Media), QRectF(0, 0, 842, 595));
    EXPECT_EQ(blank.box(PdfBox::Crop), QRectF(0, 0, 842, 595));
    EXPECT_EQ(blank.rotation(), 0);
    EXPECT_TRUE(textOf(blank).isEmpty());
    // An index equal to the page count, 3 here, appends.
    doc.insertBlankPage(3, QSizeF(100, 200));
    EXPECT_EQ(doc.pageBox(3, PdfBox::Media), QRectF(0, 0, 100, 200));
    EXPECT_TRUE(testsupport::qpdfCheck(doc.write()));
    // With four pages, 5 lies beyond the append position. The next call has a valid index, so its
    // zero width alone must cause the refusal.
    EXPECT_THROW(doc.insertBlankPage(5, QSizeF(100, 100)), PdfError);
    EXPECT_THROW(doc.insertBlankPage(0, QSizeF(0, 100)), PdfError);
    EXPECT_EQ(doc.pageCount(), 4);
}

// Landing under a node that turns and sizes its pages, a new page keeps its own look.
TEST(PdfPageOrder, NewPagesInsideANestedTreeLendNothingFromTheirNode)
{
    PdfDocument doc = PdfDocument::fromData(testsupport::nestedPageTreePdf());
    doc.insertBlankPage(1, QSizeF(200, 100)); // between A and B, under the turned 300×400 node
    // A PDF page without its own rotation or boxes inherits those of its node. Had the quarter
    // turn come through, the size shown would be 100×200.
    EXPECT_EQ(doc.page(1).rotation(), 0);
    EXPECT_EQ(shown(doc.page(1)), QSizeF(200, 100));

    const PdfDocument source = lettered("X");
    // The blank page has shifted the rest by one: A, blank, B, C, D, so index 4 is the place
    // before D.
    doc.insertPageCopies(4, source, {0}); // between C and D, under the turned A4 landscape node
    EXPECT_EQ(doc.page(4).rotation(), 0);
    EXPECT_EQ(shown(doc.page(4)), QSizeF(612, 792));
    EXPECT_EQ(textOf(doc.page(4)), "X");
    EXPECT_TRUE(testsupport::qpdfCheck(doc.write()));
}

TEST(PdfPageOrder, CopiesOfARunOfPagesGoInTogether)
{
    PdfDocument doc = lettered("AB");
    const PdfDocument source = lettered("XYZ");
    // The list holds source indexes in the order wanted, Z then X, and both land before B.
    doc.insertPageCopies(1, source, {2, 0});
    EXPECT_EQ(letters(doc), "AZXB");
    EXPECT_EQ(letters(source), "XYZ");
    // Index 3 is past the end of XYZ while 0 is valid, so the call must refuse the whole list and
    // not leave a copy of X behind.
    EXPECT_THROW(doc.insertPageCopies(0, source, {0, 3}), PdfError);
    EXPECT_EQ(letters(doc), "AZXB");
    EXPECT_TRUE(testsupport::qpdfCheck(doc.write()));
}

TEST(PdfPageOrder, CopiedPagesMakeANewDocument)
{
    const PdfDocument doc = lettered("ABCD");
    // Indexes 3 and 1 give D then B in a document of its own, and the source keeps its four pages.
    const PdfDocument copy = doc.copyPages({3, 1});
    EXPECT_FALSE(copy.isSameDocument(doc));
    EXPECT_EQ(letters(copy), "DB");
    EXPECT_EQ(letters(doc), "ABCD");
    const QByteArray written = copy.write();
    EXPECT_TRUE(testsupport::qpdfCheck(written));
    EXPECT_EQ(PdfDocument::fromData(written).pageCount(), 2);
}
