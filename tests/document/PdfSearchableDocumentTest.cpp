// The whole-document find over a PDF: pages read on several threads (twins of the document) give
// the hits of reading them one by one, in page order, within the cap, and stop when told to.
#include "document/PdfSearchableDocument.h"
#include "platform/pdf/PdfPage.h"
#include "platform/pdf/text/PdfPageSearch.h"
#include "support/PdfFixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <memory>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>

#include <gtest/gtest.h>

namespace {

// Pages of different lengths, so that readers finish them out of order, each headed by heading.
QByteArray pagesOfMany(int count, const QByteArray &heading = "Sida")
{
    testsupport::PdfFixture pdf;
    for (int i = 0; i < count; ++i) {
        QByteArray content =
            "BT /F1 12 Tf 72 760 Td (" + heading + " " + QByteArray::number(i + 1) + ") Tj ET\n";
        for (int line = 0; line < (i % 7) * 6; ++line)
            content += "BT /F1 10 Tf 72 " + QByteArray::number(740 - 12 * line) + " Td (rad " +
                       QByteArray::number(line) + " med ord) Tj ET\n";
        pdf.addPage(content);
    }
    return pdf.build();
}

std::vector<std::pair<int, QString>> read(const QList<SearchHit> &hits)
{
    std::vector<std::pair<int, QString>> all;
    for (const SearchHit &hit : hits)
        all.emplace_back(hit.selection.pageIndex, hit.selection.string);
    return all;
}

} // namespace

TEST(PdfSearchableDocument, PagesReadAlongsideGiveThePagesHitsInOrder)
{
    const platform::PdfDocument document = platform::PdfDocument::fromData(pagesOfMany(40));
    ASSERT_TRUE(document.twin().has_value());
    std::vector<std::pair<int, QString>> oneByOne;
    for (int page = 0; page < document.pageCount(); ++page)
        for (const platform::PdfTextHit &hit :
             platform::findInText(document.page(page), QStringLiteral("ord")))
            oneByOne.emplace_back(page, hit.selection.string);
    const PdfSearchableDocument searchable(document);
    EXPECT_EQ(read(searchable.find(QStringLiteral("ord"), 100000)), oneByOne);
    // Within the cap: the first hits only.
    const auto capped = read(searchable.find(QStringLiteral("ord"), 25));
    ASSERT_EQ(capped.size(), 25u);
    EXPECT_TRUE(std::equal(capped.begin(), capped.end(), oneByOne.begin()));
    // Stopped after the third page handed on: no page after it.
    int pages = 0;
    searchable.findByPage(QStringLiteral("Sida"), 100000,
                          [&pages](QList<SearchHit>, const QString &) { return ++pages < 3; });
    EXPECT_EQ(pages, 3);
}

TEST(PdfSearchableDocument, AChangedDocumentHasNoTwin)
{
    platform::PdfDocument document = platform::PdfDocument::fromData(pagesOfMany(10));
    document.page(0).setRotation(90);
    EXPECT_FALSE(document.twin().has_value());
    EXPECT_FALSE(platform::PdfDocument::create().twin().has_value());
    // Read on one thread, it finds the same.
    EXPECT_EQ(PdfSearchableDocument(document).find(QStringLiteral("Sida"), 100).size(), 10);
}

// The file a document was opened from may be replaced or removed while it is open: the pages read
// alongside are those of the document as opened, never the file now at its path.
TEST(PdfSearchableDocument, TwinsReadTheDocumentAsOpenedWhateverBecameOfItsFile)
{
    const auto write = [](const QString &path, const QByteArray &bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    for (const bool replaced : {true, false}) {
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("offert.pdf"));
        ASSERT_TRUE(write(path, pagesOfMany(40)));
        const platform::PdfDocument document = platform::PdfDocument::fromFile(path);
        ASSERT_EQ(document.pageCount(), 40);
        ASSERT_TRUE(QFile::remove(path));
        // As many pages, other words.
        if (replaced) {
            ASSERT_TRUE(write(path, pagesOfMany(40, "Blad")));
        }

        const std::optional<platform::PdfDocument> twin = document.twin();
        ASSERT_TRUE(twin.has_value()) << replaced;
        EXPECT_EQ(platform::pageText(twin->page(39)).toStdString(),
                  platform::pageText(document.page(39)).toStdString())
            << replaced;
        const PdfSearchableDocument searchable(document);
        EXPECT_EQ(searchable.find(QStringLiteral("Sida"), 1000).size(), 40) << replaced;
        EXPECT_TRUE(searchable.find(QStringLiteral("Blad"), 1000).isEmpty()) << replaced;

        // Edited and not saved: searched as it stands now.
        platform::PdfDocument edited = document;
        edited.removePage(0);
        EXPECT_EQ(searchable.find(QStringLiteral("Sida"), 1000).size(), 39) << replaced;
    }
}

namespace {

std::vector<std::pair<int, QString>> readOneByOne(const platform::PdfDocument &document, const QString &query)
{
    std::vector<std::pair<int, QString>> hits;
    for (int page = 0; page < document.pageCount(); ++page)
        for (const platform::PdfTextHit &hit : platform::findInText(document.page(page), query))
            hits.emplace_back(page, hit.selection.string);
    return hits;
}

// Threads from start until the failing one (counted from 0), which throws as std::thread does when
// the system has none to give.
PdfSearchableDocument::Readers failingAt(int failing)
{
    auto started = std::make_shared<std::atomic<int>>(0);
    PdfSearchableDocument::Readers readers;
    readers.start = [started, failing](std::function<void()> work) {
        if ((*started)++ == failing)
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        return std::thread(std::move(work));
    };
    return readers;
}

} // namespace

// Threads that cannot be had leave the pages to those that could; a caller's hand-on that throws
// leaves findByPage once every thread has stopped, and the next find runs as if nothing happened.
TEST(PdfSearchableDocument, ThreadsThatCannotStartAndAHandOnThatThrowsEndNothingButTheFind)
{
    const platform::PdfDocument document = platform::PdfDocument::fromData(pagesOfMany(40));
    const auto expected = readOneByOne(document, QStringLiteral("ord"));
    for (const int failing : {0, 1, 2, 3}) {
        const PdfSearchableDocument searchable(document, failingAt(failing));
        EXPECT_EQ(read(searchable.find(QStringLiteral("ord"), 100000)), expected) << failing;
    }
    const PdfSearchableDocument searchable(document);
    for (const int throwing : {0, 5, 39}) {
        int pages = 0;
        EXPECT_THROW(searchable.findByPage(QStringLiteral("ord"), 100000,
                                           [&](QList<SearchHit>, const QString &) {
                                               if (pages++ == throwing)
                                                   throw std::runtime_error("the results went away");
                                               return true;
                                           }),
                     std::runtime_error)
            << throwing;
        EXPECT_EQ(pages, throwing + 1);
        EXPECT_EQ(read(searchable.find(QStringLiteral("ord"), 100000)), expected) << throwing;
    }
}

// A page the document says it has but cannot give (its page tree counts one more than it holds)
// ends the find there, on one thread and on several: every page before it handed on, then the
// page named, once every thread has stopped; the next find does the same.
TEST(PdfSearchableDocument, APageThatCannotBeReadEndsTheFindNamingIt)
{
    for (const int held : {4, 40}) {
        QByteArray pdf = pagesOfMany(held);
        const QByteArray count = "/Count " + QByteArray::number(held);
        ASSERT_EQ(pdf.count(count), 1);
        pdf.replace(count, "/Count " + QByteArray::number(held + 1)); // same length: offsets hold
        const PdfSearchableDocument searchable(platform::PdfDocument::fromData(pdf));
        ASSERT_EQ(searchable.document().pageCount(), held + 1);
        for (int find = 0; find < 2; ++find) {
            int pages = 0;
            std::optional<int> failedAt;
            try {
                searchable.findByPage(QStringLiteral("Sida"), 100000,
                                      [&](QList<SearchHit> hits, const QString &) {
                                          EXPECT_EQ(hits.size(), 1) << pages;
                                          ++pages;
                                          return true;
                                      });
            } catch (const SearchPageError &error) {
                failedAt = error.pageIndex();
                EXPECT_STRNE(error.what(), "");
            }
            EXPECT_EQ(pages, held) << held;
            EXPECT_EQ(failedAt, held) << held;
        }
    }
}

// The twins of a search stay for the next search of the document and go when searches end; an
// edited document is searched alone as it stands.
TEST(PdfSearchableDocument, TwinsStayBetweenSearchesUntilSearchesEnd)
{
    if (QThread::idealThreadCount() < 2)
        GTEST_SKIP() << "one processor: pages are read on one thread";
    platform::PdfDocument document = platform::PdfDocument::fromData(pagesOfMany(40));
    const PdfSearchableDocument searchable(document);
    EXPECT_EQ(searchable.twins().keptCount(), 0);
    EXPECT_EQ(searchable.find(QStringLiteral("Sida"), 1000).size(), 40);
    const int kept = searchable.twins().keptCount();
    EXPECT_GE(kept, 1);
    EXPECT_EQ(searchable.find(QStringLiteral("Sida"), 1000).size(), 40);
    EXPECT_EQ(searchable.twins().keptCount(), kept);
    searchable.endSearches();
    EXPECT_EQ(searchable.twins().keptCount(), 0);
    EXPECT_FALSE(searchable.twins().keepsBytes());

    EXPECT_EQ(searchable.find(QStringLiteral("Sida"), 1000).size(), 40);
    document.removePage(0);
    EXPECT_EQ(searchable.find(QStringLiteral("Sida"), 1000).size(), 39);
    EXPECT_EQ(searchable.twins().keptCount(), 0);
    EXPECT_FALSE(searchable.twins().keepsBytes());
}

// A document read from a file gets its twins' bytes from a job that may wait on the file: a search
// never waits for it, reading in the document itself meanwhile; later searches use the twins.
TEST(PdfSearchableDocument, AFileReadForTwinsNeverHoldsASearch)
{
    if (QThread::idealThreadCount() < 2)
        GTEST_SKIP() << "one processor: pages are read on one thread";
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("avtal.pdf"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pagesOfMany(40));
    }
    const platform::PdfDocument document = platform::PdfDocument::fromFile(path);
    std::vector<std::function<void()>> held;
    PdfSearchableDocument::Readers readers;
    readers.fileJobs = [&held](std::function<void()> job) { held.push_back(std::move(job)); };
    const PdfSearchableDocument searchable(document, readers);
    EXPECT_EQ(searchable.find(QStringLiteral("Sida"), 1000).size(), 40);
    EXPECT_EQ(searchable.twins().keptCount(), 0);
    ASSERT_EQ(held.size(), 1u);
    // A second search asks for no second read.
    EXPECT_EQ(searchable.find(QStringLiteral("Sida"), 1000).size(), 40);
    EXPECT_EQ(held.size(), 1u);
    held.front()();
    EXPECT_TRUE(searchable.twins().keepsBytes());
    EXPECT_EQ(read(searchable.find(QStringLiteral("ord"), 100000)),
              readOneByOne(document, QStringLiteral("ord")));
    EXPECT_GE(searchable.twins().keptCount(), 1);
}
