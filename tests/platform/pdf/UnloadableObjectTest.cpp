// Finding the object of a file that cannot be loaded, which every full write would stumble on.
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"
#include "platform/pdf/text/PdfPageSearch.h"
#include "support/DamagedPdf.h"

#include <QFile>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using platform::PdfDocument;

TEST(UnloadableObjects, AnObjectStreamThatCannotBeLoadedIsFound)
{
    PdfDocument doc = PdfDocument::fromData(testsupport::pdfWithUnloadableObjectStream());
    // The file opens and its page reads.
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(platform::pageText(doc.page(0)), QStringLiteral("Damaged but readable\n"));
    // Opening the file and reading its page both succeed despite object 6, so neither can stand in
    // for this check.
    EXPECT_EQ(doc.firstUnloadableObject(), 6);
    try {
        doc.write();
        // Reached only when write() returns; without it, a write that throws nothing would pass
        // the test.
        ADD_FAILURE() << "the write went through";
    } catch (const platform::PdfError &error) {
        EXPECT_THAT(error.what(), ::testing::HasSubstr("cannot load object stream containing object"));
    }
}

TEST(UnloadableObjects, EveryObjectOfSoundFilesLoads)
{
    for (const char *name : {"pdflatex-4-pages.pdf", "google-doc-document.pdf", "multicolumn.pdf",
                             "with-attachment.pdf", "libre-office-link.pdf"}) {
        QFile file(QStringLiteral(MIRVO_TEST_SUPPORT_DIR "/../data/corpus/") + QLatin1String(name));
        // A corpus file that cannot be opened ends the test here, so the names after it go
        // unchecked.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        const PdfDocument doc = PdfDocument::fromData(file.readAll());
        EXPECT_EQ(doc.firstUnloadableObject(), std::nullopt) << name;
    }
}

TEST(UnloadableObjects, AStoppedCheckFindsNothing)
{
    const PdfDocument doc = PdfDocument::fromData(testsupport::pdfWithUnloadableObjectStream());
    // Set before the call, so the check is stopped from the start. The same bytes give object 6 in
    // the first test, so nullopt from a stopped check does not mean that the file is sound: a
    // caller that passes a flag has to look at it before relying on the result.
    const std::atomic<bool> stop{true};
    EXPECT_EQ(doc.firstUnloadableObject(&stop), std::nullopt);
}
