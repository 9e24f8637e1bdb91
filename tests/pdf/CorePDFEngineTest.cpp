/*
 * Exercises building a document from bytes, queueing drawing callbacks per page index in
 * pageMutations, and calling save(), which runs them and returns new PDF bytes. Sources are built
 * in memory, and results are checked by reading back text, pixels or the catalog. Failures are
 * compared as exact message texts, so rewording an error breaks these tests. Callbacks must be
 * queued before save() is called, and they stay queued afterwards.
 */
#include "EngineTestSupport.h"
#include "pdf/CorePDFEngine.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"
#include "platform/pdf/drawing/DrawContext.h"
#include "support/CatalogFixtures.h"
#include "support/PdfFixture.h"

#include <gtest/gtest.h>

using platform::DrawContext;
using platform::PdfBox;
using platform::PdfDocument;
using testsupport::PdfFixture;

namespace {

// Page numbers in the text start at 0, like the page indexes: a count of 3 gives "Page 0" to "Page
// 2".
QByteArray pagesWithWords(int count)
{
    PdfFixture pdf;
    for (int i = 0; i < count; ++i)
        pdf.addPage("BT /F1 12 Tf 72 700 Td (Page " + QByteArray::number(i) + ") Tj ET");
    return pdf.build();
}

// Turns the outcome into a string, so a call that unexpectedly succeeds fails the comparison with
// "no error" in the output. Exceptions of other types pass through to the test framework.
QString describe(const std::function<void()> &call)
{
    try {
        call();
    } catch (const CorePDFError &error) {
        return error.description();
    }
    return QStringLiteral("no error");
}

} // namespace

TEST(CorePDFError, DescribesEveryCaseWithItsPrefix)
{
    const std::vector<std::pair<CorePDFError, QString>> cases = {
        {CorePDFError::openFailed("x"), "PDF open failed: x"},
        {CorePDFError::saveFailed("Could not re-open source PDF"),
         "PDF save failed: Could not re-open source PDF"},
        {CorePDFError::imageInsertFailed("y"), "PDF image insert failed: y"},
        {CorePDFError::textExtractionFailed("z"), "PDF text extraction failed: z"},
        {CorePDFError::textReplaceFailed("w"), "PDF text replace failed: w"},
        {CorePDFError::invalidPage(7), "Invalid page index: 7"},
        {CorePDFError::invalidPage(-1), "Invalid page index: -1"},
    };
    for (const auto &[error, text] : cases) {
        EXPECT_EQ(error.description(), text);
        // what() has to carry the same text as UTF-8, for callers that catch std::exception.
        EXPECT_EQ(QString::fromUtf8(error.what()), text);
    }
}

TEST(CorePDFDocument, RefusesBytesThatAreNotAPdf)
{
    EXPECT_EQ(describe([] { CorePDFDocument(QByteArray("not a pdf"), "PDF"); }),
              "PDF open failed: Not a valid PDF: PDF");
    EXPECT_EQ(describe([] { CorePDFDocument(QByteArray(), "Avtal"); }),
              "PDF open failed: Not a valid PDF: Avtal");
}

TEST(CorePDFDocument, SaveWithoutDrawingsGivesTheSourceBytes)
{
    const QByteArray source = pagesWithWords(2);
    const CorePDFDocument document(source, "PDF");
    EXPECT_EQ(document.save(), source);
}

TEST(CorePDFDocument, DrawingOnAMissingPageFailsTheSave)
{
    // With three pages the valid indexes are 0 to 2, so 3 is the first one past the end. The
    // callback draws nothing: the index alone has to fail the save.
    for (int index : {7, 3, -1}) {
        CorePDFDocument document(pagesWithWords(3), "PDF");
        document.pageMutations[index].push_back([](DrawContext &) {});
        EXPECT_EQ(describe([&] { document.save(); }), "Invalid page index: " + QString::number(index));
    }
}

TEST(CorePDFDocument, PagesGoInAscendingOrderAndDrawingsInListOrder)
{
    CorePDFDocument document(pagesWithWords(5), "PDF");
    std::vector<int> calls;
    // Page 4 is queued before page 1, so running in queueing order would give 4, 10, 11 instead of
    // 10, 11, 4.
    document.pageMutations[4].push_back([&](DrawContext &) { calls.push_back(4); });
    document.pageMutations[1].push_back([&](DrawContext &draw) {
        calls.push_back(10);
        draw.fillRect(QRectF(100, 100, 50, 50), QColor(255, 0, 0));
    });
    document.pageMutations[1].push_back([&](DrawContext &draw) {
        calls.push_back(11);
        draw.fillRect(QRectF(120, 100, 50, 50), QColor(0, 0, 255));
    });
    const QByteArray saved = document.save();
    EXPECT_EQ(calls, (std::vector<int>{10, 11, 4}));
    const QImage page = PdfDocument::fromData(saved).page(1).render(1.0);
    // Page space counts y from the bottom and the image from the top, so the squares' middle, y
    // 125, is pixel row 667. The red square spans x 100 to 150 and the blue one 120 to 170: x 110
    // is red alone, x 130 lies in both.
    EXPECT_EQ(page.pixelColor(110, 792 - 125), QColor(255, 0, 0));
    EXPECT_EQ(page.pixelColor(130, 792 - 125), QColor(0, 0, 255)); // the later drawing on top
}

TEST(CorePDFDocument, SavingTwiceGivesIndependentResultsAndKeepsTheSource)
{
    const QByteArray source = pagesWithWords(1);
    CorePDFDocument document(source, "PDF");
    const auto line = linesOf(source).at(0);
    document.pageMutations[0].push_back(CorePDFDocument::lineReplacement(line, "Sida ett"));
    const QByteArray first = document.save();
    const QByteArray second = document.save();
    EXPECT_EQ(document.sourceData(), source);
    EXPECT_EQ(document.pageMutations.at(0).size(), 1u);
    // Exactly one line means the old text is gone and the second save did not draw on top of the
    // first.
    EXPECT_EQ(textsOf(linesOf(first)), QStringList{"Sida ett"});
    EXPECT_EQ(textsOf(linesOf(second)), QStringList{"Sida ett"});
}

TEST(CorePDFDocument, PasswordProtectedSourceFailsTheSaveInsteadOfWritingGarbage)
{
    platform::PdfWriteOptions options;
    options.encryption = platform::PdfEncryption::Aes256;
    options.userPassword = "hemlig";
    const QByteArray locked = PdfDocument::fromData(pagesWithWords(1)).write(options);
    CorePDFDocument document(locked, "PDF");
    // With nothing queued the locked bytes come back as they are; the password matters once a
    // drawing is queued.
    EXPECT_EQ(document.save(), locked);
    document.pageMutations[0].push_back([](DrawContext &draw) { draw.removeText(QRectF(0, 0, 612, 792)); });
    EXPECT_EQ(describe([&] { document.save(); }), "PDF save failed: Could not re-open source PDF");
}

TEST(CorePDFDocument, SavedBytesCarryTheCatalogPatch)
{
    // A copied page keeps its text field but the copy's catalog does not list it; the saved
    // result must, so the field stays a working form field.
    const QByteArray copied = testsupport::mupdfGraftFirstPage(testsupport::textFieldDocument());
    // Without this precondition the final checks could pass with no patching at all.
    ASSERT_FALSE(testsupport::mupdfReadCatalog(copied)->hasForm);
    CorePDFDocument document(copied, "PDF");
    // Some drawing has to be queued, since a save without any returns the source bytes unpatched.
    document.pageMutations[0].push_back(
        [](DrawContext &draw) { draw.fillRect(QRectF(10, 10, 5, 5), QColor(0, 0, 0)); });
    const auto reading = testsupport::mupdfReadCatalog(document.save());
    ASSERT_TRUE(reading);
    EXPECT_TRUE(reading->hasForm);
    EXPECT_EQ(reading->fields.size(), 1);
}
