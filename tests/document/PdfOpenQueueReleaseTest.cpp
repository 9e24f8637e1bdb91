// A file read in the background hands its document to the receiver and keeps none of it: the
// reader is deleted later, by an event loop that may not delete it (one started after the turn that
// took the read up, when that turn ran outside any loop), and a closed tab's document must go.
#include "document/FileThreadPool.h"
#include "document/PdfOpenQueue.h"
#include "platform/pdf/PdfDocument.h"
#include "support/MinimalPdf.h"
#include "support/WaitLimit.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QUrl>

#include <gtest/gtest.h>

#include <variant>

namespace {

// Starts with no document alive and a three-page file to read.
class PdfOpenQueueRelease : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testsupport::runInEventLoopUntil([] { return platform::PdfDocument::isEveryDocumentFreed(); }));
        path = dir.filePath(QStringLiteral("läst.pdf"));
        ASSERT_TRUE(testsupport::writeMinimalPdf(path, 3));
    }

    QTemporaryDir dir;
    QString path;
};

} // namespace

TEST_F(PdfOpenQueueRelease, ADocumentHandedOnIsFreedOnceItsReceiverLetsGoWhateverLoopTookTheRead)
{
    int received = 0;
    bool opened = false;
    PdfOpenQueue queue([&](const PdfOpenQueue::Entry &, PdfOpenResult read) {
        ++received;
        opened = std::holds_alternative<OpenedPdfFile>(read);
        // The receiver lets go of it at once, as a tab closed right away does.
    });
    queue.enqueue(QUrl::fromLocalFile(path), std::nullopt, std::nullopt);
    fileThreadPool()->waitForDone();
    QCoreApplication::processEvents();

    ASSERT_TRUE(testsupport::runInEventLoopUntil([&] { return received == 1; }));
    EXPECT_TRUE(opened);
    EXPECT_TRUE(testsupport::runInEventLoopUntil([] { return platform::PdfDocument::isEveryDocumentFreed(); }));
}

TEST_F(PdfOpenQueueRelease, AReadCancelledAfterItFinishedLetsItsDocumentGoAtOnce)
{
    int received = 0;
    PdfOpenQueue queue([&](const PdfOpenQueue::Entry &, PdfOpenResult) { ++received; });
    const quint64 id = queue.enqueue(QUrl::fromLocalFile(path), std::nullopt, std::nullopt);
    // The user cancels in a turn of the event loop made outside any running loop, after the file
    // was read and before its read was taken up.
    QMetaObject::invokeMethod(&queue, [&queue, id] { queue.cancel(id); }, Qt::QueuedConnection);
    fileThreadPool()->waitForDone();
    QCoreApplication::processEvents();

    EXPECT_TRUE(testsupport::runInEventLoopUntil([] { return platform::PdfDocument::isEveryDocumentFreed(); }));
    EXPECT_EQ(received, 0);
}
