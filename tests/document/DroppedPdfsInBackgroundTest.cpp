// PDF files dropped on a tab's pages are read on a worker: the drop returns at once, the pages
// come once every file is read, to the tab as it is then, drops in the order they were made, and
// nothing happens to a tab closed meanwhile. Reads the test holds back stand for a slow disk, a
// dead mount or a huge file.
#include "document/DocumentEdits.h"
#include "document/DocumentTab.h"
#include "platform/pdf/PdfPage.h"
#include "platform/pdf/text/PdfPageSearch.h"
#include "support/AwaitTask.h"
#include "support/DocumentLockHolder.h"
#include "support/DroppedPdfs.h"
#include "support/HeldPdfReads.h"
#include "support/TabTestPdfs.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include <sys/stat.h>

namespace {

class DroppedPdfsInBackground : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        tab = std::make_unique<DocumentTab>(platform::PdfDocument::fromData(tabtest::textPdf({"A", "B"})),
                                            std::nullopt);
    }

    std::shared_ptr<testsupport::HeldReads> holdReads()
    {
        auto held = std::make_shared<testsupport::HeldReads>();
        tab->edits().setDroppedPDFReader(held->reader());
        return held;
    }

    QUrl droppedFile(const QString &name, const QStringList &pages)
    {
        return tabtest::writeFile(dir.filePath(name), tabtest::textPdf(pages));
    }

    QStringList droppedTabPages() const
    {
        QStringList texts;
        for (int i = 0; i < tab->document().pageCount(); ++i)
            texts << platform::pageText(tab->document().page(i)).trimmed();
        return texts;
    }

    QTemporaryDir dir;
    std::unique_ptr<DocumentTab> tab;
};

TEST_F(DroppedPdfsInBackground, TheDropReturnsAtOnceAndThePagesGoToTheTabAsItIsOnceRead)
{
    const auto held = holdReads();
    const QUrl more = droppedFile(QStringLiteral("more.pdf"), {"m1", "m2"});
    QSignalSpy appended(&tab->edits(), &DocumentEdits::droppedPDFsAppended);

    ASSERT_TRUE(tab->edits().appendDroppedPDFs(nullptr, {more}));
    ASSERT_TRUE(held->started(more));
    EXPECT_TRUE(tab->edits().isReadingDroppedPDFs());
    EXPECT_EQ(droppedTabPages(), QStringList({"A", "B"}));
    EXPECT_FALSE(tab->isModified());
    // The tab is edited while the file is read: the pages follow the tab as it is then.
    ASSERT_TRUE(tab->edits().deletePage(nullptr, 0));

    held->release(more);
    EXPECT_EQ(testsupport::waitForDroppedPages(appended), 2);
    EXPECT_EQ(droppedTabPages(), QStringList({"B", "m1", "m2"}));
    EXPECT_EQ(tab->pageRevision(), 2);
    EXPECT_FALSE(tab->edits().isReadingDroppedPDFs());
}

TEST_F(DroppedPdfsInBackground, AFifoOrAFileThatIsNoPdfAddsNothingAndHoldsNothingUp)
{
    const QString fifo = dir.filePath(QStringLiteral("pipe.pdf"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QUrl pipe = QUrl::fromLocalFile(fifo);
    const QUrl notes = tabtest::writeFile(dir.filePath(QStringLiteral("notes.pdf")), "no header here");
    const QUrl good = droppedFile(QStringLiteral("good.pdf"), {"g1"});

    // Nobody ever writes into the FIFO: a read of it would never end.
    EXPECT_EQ(testsupport::appendDroppedPDFs(tab->edits(), nullptr, {pipe}), 0);
    EXPECT_EQ(testsupport::appendDroppedPDFs(tab->edits(), nullptr, {notes, pipe}), 0);
    EXPECT_FALSE(tab->isModified());
    EXPECT_EQ(testsupport::appendDroppedPDFs(tab->edits(), nullptr, {pipe, good, notes}), 1);
    EXPECT_EQ(droppedTabPages(), QStringList({"A", "B", "g1"}));
}

TEST_F(DroppedPdfsInBackground, DropsAreAppendedInTheOrderTheyWereMade)
{
    const auto held = holdReads();
    const QUrl first = droppedFile(QStringLiteral("first.pdf"), {"f1"});
    const QUrl second = droppedFile(QStringLiteral("second.pdf"), {"s1"});
    QSignalSpy appended(&tab->edits(), &DocumentEdits::droppedPDFsAppended);
    ASSERT_TRUE(tab->edits().appendDroppedPDFs(nullptr, {first}));
    ASSERT_TRUE(tab->edits().appendDroppedPDFs(nullptr, {second}));

    // The second file is read first; it waits for the first.
    held->release(second);
    ASSERT_TRUE(held->ended(second));
    held->release(first);
    ASSERT_TRUE(testsupport::runUntil([&] { return appended.size() == 2; }));
    EXPECT_EQ(droppedTabPages(), QStringList({"A", "B", "f1", "s1"}));
}

TEST_F(DroppedPdfsInBackground, ClosingTheTabWhileItsFilesAreReadAbandonsTheRead)
{
    const auto held = holdReads();
    const QUrl more = droppedFile(QStringLiteral("more.pdf"), {"m1"});
    ASSERT_TRUE(tab->edits().appendDroppedPDFs(nullptr, {more}));
    ASSERT_TRUE(held->started(more));

    tab.reset();
    ASSERT_TRUE(held->ended(more));
    EXPECT_TRUE(held->sawCancel(more));
    // What the worker hands back reaches no one.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// The files are read while the tab's document is written (another thread holds it, so the write
// waits): the pages are appended once the write ends, and nothing waited for the document.
TEST_F(DroppedPdfsInBackground, PagesReadDuringAWriteComeOnceTheWriteEnds)
{
    const auto held = holdReads();
    const QUrl more = droppedFile(QStringLiteral("more.pdf"), {"m1"});
    QSignalSpy appended(&tab->edits(), &DocumentEdits::droppedPDFsAppended);
    ASSERT_TRUE(tab->edits().appendDroppedPDFs(nullptr, {more}));
    ASSERT_TRUE(held->started(more));

    auto holder = std::make_unique<testsupport::DocumentLockHolder>(tab->document());
    QFuture<bool> written = tab->writeInBackground(tab->document(), dir.filePath(QStringLiteral("tab.pdf")));
    ASSERT_TRUE(tab->isWritingDocument());
    // A new drop is refused at once meanwhile, as every change is.
    EXPECT_FALSE(tab->edits().appendDroppedPDFs(nullptr, {more}));
    held->release(more);
    ASSERT_TRUE(testsupport::runUntil([&] { return !tab->edits().isReadingDroppedPDFs(); }));
    EXPECT_TRUE(appended.isEmpty());
    EXPECT_TRUE(holder->stillHeld());

    holder.reset();
    EXPECT_EQ(testsupport::waitForDroppedPages(appended), 1);
    EXPECT_TRUE(written.result());
    EXPECT_EQ(droppedTabPages(), QStringList({"A", "B", "m1"}));
    EXPECT_TRUE(tab->isModified());
}

} // namespace
