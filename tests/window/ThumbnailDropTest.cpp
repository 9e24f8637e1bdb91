/*
 * Tests how the sidebar's page list takes page moves and dropped PDF files, and when it refuses
 * them. The fixture holds a temporary directory, a tab and a list built on that tab; a test calls
 * open first, then drives the list by direct calls or by drag events sent to its viewport. Results
 * are read back from the tab: page texts, current page and pageRevision. Files are read after the
 * list has taken them, so those tests wait for droppedPDFsAppended. The last two tests hold the
 * document on another thread to keep a background write pending.
 */
#include "SidebarTesting.h"
#include "pagetools/PageDragPayload.h"
#include "platform/pdf/PdfPage.h"
#include "platform/pdf/text/PdfPageSearch.h"
#include "support/DocumentLockHolder.h"
#include "support/DroppedPdfs.h"
#include "support/WaitLimit.h"
#include "window/ThumbnailCardView.h"
#include "window/ThumbnailListView.h"

#include <QApplication>
#include <QDropEvent>
#include <QFuture>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using sidebartest::tabOf;

namespace {

// Read from the document, not from the cards, so a comparison shows the page order the document
// really has.
QStringList pageTexts(const DocumentTab &tab)
{
    QStringList texts;
    for (int i = 0; i < tab.document().pageCount(); ++i)
        texts << platform::pageText(tab.document().page(i)).trimmed();
    return texts;
}

// Drops the data at a point of the list's viewport; whether the list took it.
bool drop(ThumbnailListView &list, QMimeData &data, const QPoint &at)
{
    // The enter has to come first: QApplication delivers a drop to the widget that accepted the
    // drag's enter, so a drop alone would reach nobody and stay ignored.
    QDragEnterEvent enter(at, Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &enter);
    QDropEvent dropped(QPointF(at), Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &dropped);
    return dropped.isAccepted();
}

class ThumbnailDrop : public ::testing::Test {
protected:
    // A fatal failure here skips the test body, so no test runs without a directory for its files.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    void open(const QStringList &pages)
    {
        tab = tabOf(pages);
        list = std::make_unique<ThumbnailListView>(*tab);
        // Cards are made only near the screen. This height has room for the few pages used here,
        // so cards()[i] is the card of page i.
        list->resize(200, 2000);
        list->show();
    }

    // Drops the files on the list; the pages it appended once they were read, -1 when not taken.
    int dropFiles(const QList<QUrl> &urls)
    {
        // Listens before the files are offered, so the signal cannot be missed. A result of 0
        // means taken but nothing appended, unlike the -1 of a refusal.
        QSignalSpy appended(&tab->edits(), &DocumentEdits::droppedPDFsAppended);
        if (!list->acceptFiles(urls))
            return -1;
        return testsupport::waitForDroppedPages(appended);
    }

    // Name and content are independent, which lets a test put a real PDF behind a .txt name or
    // junk behind a .pdf one.
    QUrl file(const QString &name, const QByteArray &bytes)
    {
        return tabtest::writeFile(dir.filePath(name), bytes);
    }

    // Mapped to the viewport because drop sends its events there. The index counts in cards(), so
    // the card must exist.
    QPoint centreOfCard(int index) const
    {
        ThumbnailCardView *card = list->cards()[index];
        return card->mapTo(list->viewport(), card->rect().center());
    }

    // Members are destroyed in reverse order: the list goes before the tab it refers to, and the
    // directory last.
    QTemporaryDir dir;
    std::unique_ptr<DocumentTab> tab;
    std::unique_ptr<ThumbnailListView> list;
};

} // namespace

// The target is a gap counted in the order before the move, from 0 to the page count. Moving 0 to
// 3 puts A before D; taking A out shifts the rest down, so it lands at index 2. A page dropped on
// itself or on the gap right after it (2 to 2 or 3) would not move, so that is refused like an
// index out of range.
TEST_F(ThumbnailDrop, MovingAPagePutsItBeforeTheTargetCard)
{
    struct Case {
        int source;
        int target;
        bool taken;
        QStringList pages;
        int current;
    };
    const QStringList unchanged = {"A", "B", "C", "D", "E"};
    const Case cases[] = {
        {2, 2, false, unchanged, 0},
        {2, 3, false, unchanged, 0},
        {2, 0, true, {"C", "A", "B", "D", "E"}, 0},
        {2, 5, true, {"A", "B", "D", "E", "C"}, 4},
        {4, 5, false, unchanged, 0},
        {0, 3, true, {"B", "C", "A", "D", "E"}, 2},
        {7, 0, false, unchanged, 0},
        {-1, 0, false, unchanged, 0},
        {1, 6, false, unchanged, 0},
    };
    for (const Case &c : cases) {
        // A new tab for each case, so the revision starts at 0 and the current page is the first.
        open(unchanged);
        const auto before = list->cards();
        EXPECT_EQ(list->movePage(QList<qint64>{c.source}, c.target), c.taken) << c.source << "→" << c.target;
        EXPECT_EQ(pageTexts(*tab), c.pages) << c.source << "→" << c.target;
        EXPECT_EQ(tab->currentPageIndex(), c.current) << c.source << "→" << c.target;
        EXPECT_EQ(tab->isModified(), c.taken);
        EXPECT_EQ(tab->pageRevision(), c.taken ? 1 : 0);
        if (c.taken) { // the moved page keeps its card
            // A moved page becomes the current one, so c.current is also the place where its card
            // is now found.
            EXPECT_EQ(list->cards()[c.current], before[c.source]);
        }
    }
}

TEST_F(ThumbnailDrop, RefusesAMoveWithoutIndicesWhileDimmedOrLocked)
{
    open({"A", "B", "C"});
    EXPECT_FALSE(list->movePage(std::nullopt, 0));
    EXPECT_FALSE(list->movePage(QList<qint64>{}, 0));
    list->setInteractive(false);
    EXPECT_FALSE(list->movePage(QList<qint64>{2}, 0));
    EXPECT_EQ(tab->pageRevision(), 0);

    const QUrl url = file("signed.pdf", tabtest::textPdf({"A", "B"}, true));
    DocumentTab locked(platform::PdfDocument::fromFile(url.toLocalFile()), url);
    // Without a lock reason the refusals below would prove nothing, so the test stops here.
    ASSERT_TRUE(locked.lockReason());
    ThumbnailListView lockedList(locked);
    EXPECT_FALSE(lockedList.movePage(QList<qint64>{1}, 0));
    EXPECT_FALSE(lockedList.acceptFiles({file("more.pdf", tabtest::textPdf({"X"}))}));
    EXPECT_EQ(pageTexts(locked), QStringList({"A", "B"}));
    EXPECT_FALSE(locked.isModified());
    EXPECT_TRUE(lockedList.hint()->isHidden());
    // This list is still dimmed from above, yet keeps its hint: the hint goes with the lock, not
    // with dimming, as files may still be dropped then.
    EXPECT_FALSE(list->hint()->isHidden());
    EXPECT_EQ(list->hint()->text(), "Dra hit en PDF för att lägga till sidorna.");
}

TEST_F(ThumbnailDrop, ADroppedPayloadMovesTheFirstIndexOntoTheCardUnderThePointer)
{
    open({"A", "B", "C", "D"});
    // Of the indices 3 and 0 just the first counts: D moves before B, and A stays where it is.
    const std::unique_ptr<QMimeData> data(PageDragPayload{{3, 0}}.toMimeData());
    EXPECT_TRUE(drop(*list, *data, centreOfCard(1)));
    EXPECT_EQ(pageTexts(*tab), QStringList({"A", "D", "B", "C"}));
    EXPECT_EQ(tab->currentPageIndex(), 1);
    EXPECT_FALSE(list->pageDropTarget());

    // Below the last card lies the end zone.
    const std::unique_ptr<QMimeData> again(PageDragPayload{{0}}.toMimeData());
    ThumbnailCardView *last = list->cards().last();
    // Eight pixels under the last card the target is the page count, 4, so A goes behind C.
    const QPoint below = last->mapTo(list->viewport(), QPoint(last->width() / 2, last->height() + 8));
    EXPECT_TRUE(drop(*list, *again, below));
    EXPECT_EQ(pageTexts(*tab), QStringList({"D", "B", "C", "A"}));

    QMimeData broken;
    // The index is a string instead of a number, so the payload is refused and the revision stays
    // at the 2 of the moves above.
    broken.setData("application/json", R"({"indices":["1"]})");
    EXPECT_FALSE(drop(*list, broken, centreOfCard(0)));
    EXPECT_EQ(tab->pageRevision(), 2);
}

TEST_F(ThumbnailDrop, HoveringAPageDragMarksTheTargetUntilItLeaves)
{
    open({"A", "B", "C"});
    list->updateDropTarget(1, true);
    EXPECT_EQ(list->pageDropTarget(), 1);
    list->updateDropTarget(2, true);
    list->updateDropTarget(1, false); // leaving the card entered before keeps the new target
    EXPECT_EQ(list->pageDropTarget(), 2);
    // Now the index is the marked one, so leaving it clears the target.
    list->updateDropTarget(2, false);
    EXPECT_FALSE(list->pageDropTarget());
}

TEST_F(ThumbnailDrop, DroppedPDFsAppendTheirPagesInOrder)
{
    open({"A", "B"});
    // Not the default page, so the check below shows that appending leaves the current page alone.
    tab->setCurrentPageIndex(1);
    // The name decides first, whatever its case: a.PDF counts, b.txt is passed over although it
    // holds a PDF. broken.pdf passes by name but cannot be opened, which leaves 2 + 1 = 3 pages.
    const QList<QUrl> urls = {
        file("a.PDF", tabtest::textPdf({"a1", "a2"})),
        file("b.txt", tabtest::textPdf({"b1"})),
        file("broken.pdf", "no pdf here"),
        file("c.pdf", tabtest::textPdf({"c1"})),
    };
    EXPECT_EQ(dropFiles(urls), 3);
    EXPECT_EQ(pageTexts(*tab), QStringList({"A", "B", "a1", "a2", "c1"}));
    EXPECT_EQ(tab->currentPageIndex(), 1);
    EXPECT_TRUE(tab->isModified());
    // One revision for the whole drop, not one per file.
    EXPECT_EQ(tab->pageRevision(), 1);
    EXPECT_EQ(list->cards().size(), 5);
}

TEST_F(ThumbnailDrop, FilesWithoutPDFsAreRefused)
{
    open({"A"});
    // No name here is a PDF's, so the list can refuse at once without reading anything.
    EXPECT_FALSE(list->acceptFiles({file("b.txt", tabtest::textPdf({"b1"}))}));
    // Whether a PDF opens is known only once it was read: the drop is taken and adds nothing.
    EXPECT_EQ(dropFiles({file("b.txt", tabtest::textPdf({"b1"})), file("x.pdf", "broken")}), 0);
    EXPECT_FALSE(tab->isModified());
    EXPECT_EQ(tab->pageRevision(), 0);

    QMimeData data;
    data.setUrls({file("c.txt", "text")});
    EXPECT_FALSE(drop(*list, data, centreOfCard(0)));
    EXPECT_EQ(tab->pageRevision(), 0);
}

TEST_F(ThumbnailDrop, FilesStillDropWhileThePageOverviewIsShown)
{
    open({"A"});
    list->setInteractive(false);
    QMimeData data;
    data.setUrls({file("more.pdf", tabtest::textPdf({"M"}))});
    // The drop goes through the viewport here, not through dropFiles, so the test needs its own
    // spy, set up before the drop.
    QSignalSpy appended(&tab->edits(), &DocumentEdits::droppedPDFsAppended);
    EXPECT_TRUE(drop(*list, data, centreOfCard(0)));
    EXPECT_EQ(testsupport::waitForDroppedPages(appended), 1);
    EXPECT_EQ(pageTexts(*tab), QStringList({"A", "M"}));
}

TEST_F(ThumbnailDrop, TheFileDropFrameShowsOnlyOnAnUnlockedTab)
{
    open({"A"});
    list->updateFileDropTargeting(true);
    EXPECT_TRUE(list->isDropTargeted());
    list->updateFileDropTargeting(false);
    EXPECT_FALSE(list->isDropTargeted());

    const QUrl url = file("signed.pdf", tabtest::textPdf({"A"}, true));
    DocumentTab locked(platform::PdfDocument::fromFile(url.toLocalFile()), url);
    ThumbnailListView lockedList(locked);
    lockedList.updateFileDropTargeting(true);
    EXPECT_FALSE(lockedList.isDropTargeted());
}

// While the tab writes its document (another thread holds it, so the write waits) the list refuses
// moves, dropped files and deletions at once, offers no drop frame, and takes them again after.
TEST_F(ThumbnailDrop, ATabWritingItsDocumentRefusesPageChangesUntilTheWriteEnds)
{
    open({"A", "B", "C"});
    // Taken before the write starts; otherwise the write could be over before the list is asked
    // anything.
    auto holder = std::make_unique<testsupport::DocumentLockHolder>(tab->document());
    QFuture<bool> written = tab->writeInBackground(tab->document(), dir.filePath(QStringLiteral("a.pdf")));

    EXPECT_FALSE(list->movePage(QList<qint64>{2}, 0));
    EXPECT_FALSE(list->acceptFiles({file("more.pdf", tabtest::textPdf({"X"}))}));
    list->updateFileDropTargeting(true);
    EXPECT_FALSE(list->isDropTargeted());
    list->updateFileDropTargeting(false);
    EXPECT_FALSE(list->canDeletePage());
    EXPECT_FALSE(list->contextMenu(0)->actions().first()->isEnabled());
    // Returns nothing to check; the unchanged texts and revision after the write show that it was
    // refused.
    list->deletePage(0);
    // Proves that the answers above came while the write was still waiting, not after it.
    EXPECT_TRUE(holder->stillHeld());

    // Set up before the holder lets go, since the write can end soon after that.
    QSignalSpy ended(tab.get(), &DocumentTab::writingDocumentChanged);
    holder.reset();
    ASSERT_TRUE(testsupport::waitForSignals(ended));
    EXPECT_TRUE(written.result());
    EXPECT_EQ(pageTexts(*tab), QStringList({"A", "B", "C"}));
    EXPECT_EQ(tab->pageRevision(), 0);
    EXPECT_TRUE(list->movePage(QList<qint64>{2}, 0));
    EXPECT_EQ(pageTexts(*tab), QStringList({"C", "A", "B"}));
}

// No card starts a page drag while the tab writes its document (another thread holds it, so the
// write waits): its pages cannot move before the write ends. Dragging a card with the mouse then
// waits for nothing; afterwards cards are dragged again.
TEST_F(ThumbnailDrop, ATabWritingItsDocumentStartsNoPageDragUntilTheWriteEnds)
{
    open({"A", "B", "C"});
    EXPECT_TRUE(list->canDragPages());
    auto holder = std::make_unique<testsupport::DocumentLockHolder>(tab->document());
    QFuture<bool> written = tab->writeInBackground(tab->document(), dir.filePath(QStringLiteral("a.pdf")));

    EXPECT_FALSE(list->canDragPages());
    ThumbnailCardView *card = list->cards()[1];
    const QPoint from = card->rect().center();
    QTest::mousePress(card, Qt::LeftButton, Qt::NoModifier, from);
    // Further than the distance at which Qt counts a press as a drag, so only the pending write
    // keeps a drag from starting.
    QTest::mouseMove(card, from + QPoint(0, QApplication::startDragDistance() + 20));
    QTest::mouseRelease(card, Qt::LeftButton, Qt::NoModifier, from);
    EXPECT_TRUE(holder->stillHeld());

    QSignalSpy ended(tab.get(), &DocumentTab::writingDocumentChanged);
    holder.reset();
    ASSERT_TRUE(testsupport::waitForSignals(ended));
    EXPECT_TRUE(written.result());
    EXPECT_TRUE(list->canDragPages());
    // Dimming stops page drags by itself, with no write under way.
    list->setInteractive(false);
    EXPECT_FALSE(list->canDragPages());
}
