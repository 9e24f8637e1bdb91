/*
 * Checks what patchedData gives for an open document: the bytes of document.write(), followed by
 * an appended update only when the catalog needs one. The three cases are a copied page whose
 * field no form lists, a catalog with nothing to add, and an encrypted file. The results are read
 * back through MuPDF, and qpdf checks the two made from copied pages.
 */
#include "pdf/PDFCatalogPatch.h"
#include "platform/pdf/PdfDocument.h"

#include "support/CatalogFixtures.h"
#include "support/PdfFixture.h"

#include <gtest/gtest.h>

using PDFCatalogPatch::patchedData;

TEST(CatalogPatchData, CopiedPageIsWrittenWithItsFieldListed)
{
    const auto document =
        platform::PdfDocument::fromData(testsupport::mupdfGraftFirstPage(testsupport::textFieldDocument()));
    const auto data = patchedData(document);
    ASSERT_TRUE(data);
    const QByteArray written = document.write();
    EXPECT_TRUE(data->startsWith(written));
    // The prefix check also holds for equal bytes; the greater size shows that something was
    // appended.
    EXPECT_GT(data->size(), written.size());
    EXPECT_TRUE(testsupport::qpdfCheck(*data));
    EXPECT_EQ(PDFCatalogPatch::patch(*data, std::nullopt), *data);

    const auto reading = testsupport::mupdfReadCatalog(*data);
    ASSERT_TRUE(reading);
    ASSERT_EQ(reading->firstPageAnnots.size(), 1);
    EXPECT_EQ(reading->fields, reading->firstPageAnnots);
    EXPECT_TRUE(reading->needAppearances);
}

TEST(CatalogPatchData, CompleteCatalogIsWrittenAsItIs)
{
    QByteArray source = testsupport::textFieldDocument();
    source.replace("/Type /Catalog", "/Type /Catalog /Lang (sv-SE)");
    const auto document = platform::PdfDocument::fromData(source);
    // QByteArray::replace changes nothing when its pattern is missing, so this confirms that the
    // language really entered the source.
    ASSERT_EQ(document.language(), QStringLiteral("sv-SE"));
    const auto data = patchedData(document);
    ASSERT_TRUE(data);
    EXPECT_EQ(*data, document.write());
    const auto reading = testsupport::mupdfReadCatalog(*data);
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->lang, QStringLiteral("sv-SE"));
    EXPECT_EQ(reading->fields, QList<int>{4});
}

TEST(CatalogPatchData, EncryptedDocumentKeepsItsEncryptionAndGetsNoUpdate)
{
    const auto document = platform::PdfDocument::fromData(
        testsupport::mupdfEncrypt(testsupport::mupdfGraftFirstPage(testsupport::textFieldDocument())));
    ASSERT_FALSE(document.needsPassword());
    const auto data = patchedData(document);
    ASSERT_TRUE(data);
    // An appended update would bring a second startxref, so a count of one means that none was
    // added.
    EXPECT_EQ(data->count("startxref"), 1);
    EXPECT_TRUE(data->contains("/Encrypt"));
    EXPECT_TRUE(testsupport::qpdfCheck(*data));
    const auto reading = testsupport::mupdfReadCatalog(*data);
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->pageCount, 1);
}
