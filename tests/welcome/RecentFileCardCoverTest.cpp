// A recent file's cover is drawn from the file opened off the GUI thread; once the cover has come,
// nothing may keep that document. Objects marked for deletion while an event loop turned outside
// any running loop (as code that settles background work does) are not deleted by a loop started
// later, so the document must not live on in the reader left for deletion.
#include "WelcomeTestPdf.h"
#include "document/FileThreadPool.h"
#include "platform/pdf/PdfDocument.h"
#include "support/WaitLimit.h"
#include "welcome/RecentFileCard.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QUrl>

#include <gtest/gtest.h>

TEST(RecentFileCardCover, TheCoversDocumentIsFreedOnceTheCoverHasComeWhateverLoopTookTheRead)
{
    ASSERT_TRUE(testsupport::runInEventLoopUntil([] { return platform::PdfDocument::isEveryDocumentFreed(); }));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("omslag.pdf"));
    ASSERT_TRUE(writeWelcomeTestPdf(path));

    RecentFileCard card(QUrl::fromLocalFile(path));
    QSignalSpy loaded(&card, &RecentFileCard::thumbnailLoaded);
    // The read ends on its worker and is taken up by a turn of the event loop outside any
    // running loop.
    fileThreadPool()->waitForDone();
    QCoreApplication::processEvents();

    EXPECT_TRUE(testsupport::runInEventLoopUntil([&] { return !loaded.isEmpty(); }));
    EXPECT_FALSE(card.thumbnail().isNull());
    EXPECT_TRUE(testsupport::runInEventLoopUntil([] { return platform::PdfDocument::isEveryDocumentFreed(); }));
}
