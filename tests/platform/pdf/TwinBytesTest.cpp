// A twin of a document read from a file is opened from the bytes of the file the document keeps
// open, read without the document's lock: a slow file keeps no one from the document, and a read
// no one waits for stops.
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"
#include "platform/pdf/text/PdfPageSearch.h"
#include "support/PdfFixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>
#include <thread>

using namespace platform;

namespace {

QByteArray pages(const QByteArray &word)
{
    testsupport::PdfFixture pdf;
    for (int i = 0; i < 12; ++i)
        pdf.addPage("BT /F1 12 Tf 72 700 Td (" + word + " " + QByteArray::number(i + 1) + ") Tj ET");
    return pdf.build();
}

bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

TEST(TwinBytes, AFileReadHeldKeepsNoOneFromTheDocument)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("avtal.pdf"));
    const QByteArray original = pages("Sida");
    ASSERT_TRUE(write(path, original));
    const PdfDocument document = PdfDocument::fromFile(path);
    EXPECT_TRUE(document.readsTwinBytesFromFile());
    // Replaced at its path: the twin is of the file as opened.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(write(path, pages("Blad")));

    std::promise<void> reading;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::optional<QByteArray> bytes;
    std::thread reader([&] {
        bool first = true;
        bytes = document.twinBytes([&] {
            if (std::exchange(first, false)) {
                reading.set_value();
                released.wait();
            }
            return true;
        });
    });
    reading.get_future().wait();
    // While the read is held: the page count (read under the lock for the first time) and a page.
    EXPECT_EQ(document.pageCount(), 12);
    EXPECT_EQ(platform::pageText(document.page(11)), QStringLiteral("Sida 12\n"));
    release.set_value();
    reader.join();
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, original);
    const std::optional<PdfDocument> twin = document.twin(*bytes);
    ASSERT_TRUE(twin.has_value());
    EXPECT_EQ(platform::pageText(twin->page(11)), QStringLiteral("Sida 12\n"));

    // A read told to stop gives nothing.
    EXPECT_FALSE(document.twinBytes([] { return false; }).has_value());
}

TEST(TwinBytes, ADocumentFromMemoryGivesItsBytesAtOnceAndAChangedOneNone)
{
    const QByteArray original = pages("Sida");
    PdfDocument document = PdfDocument::fromData(original);
    EXPECT_FALSE(document.readsTwinBytesFromFile());
    EXPECT_EQ(document.twinBytes([] { return false; }), original);
    document.removePage(0);
    EXPECT_FALSE(document.twinBytes().has_value());
    EXPECT_FALSE(PdfDocument::create().twinBytes().has_value());
}
