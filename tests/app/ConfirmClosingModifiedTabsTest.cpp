/*
 * Checks the question asked before the application ends: confirmClosingModifiedTabs goes through
 * the modified tabs, puts up one box at a time and answers true when closing may go on. A test
 * starts it as a StartedTask, waits for the box about a given title, clicks one of its buttons,
 * and then finishes the task and reads its answer. Saving and discarding lead on to the next tab,
 * while cancelling, a save that comes to nothing or a lost window gives false. The state, the
 * window and the records of what was asked come from the shared fixture.
 */
#include "app/ConfirmClosingModifiedTabs.h"
#include "UnsavedChangesTesting.h"
#include "app/CloseAfterConfirming.h"
#include "app/UnsavedChangesPrompt.h"
#include "support/StartedTask.h"

#include <QDir>
#include <QPushButton>

namespace {

using ConfirmClosingModifiedTabsTest = unsavedtest::Fixture;
using testsupport::StartedTask;

} // namespace

TEST_F(ConfirmClosingModifiedTabsTest, WithoutModifiedTabsTheAnswerIsYesAtOnce)
{
    // First with no tabs at all, then with two unmodified ones.
    EXPECT_TRUE(testsupport::await(confirmClosingModifiedTabs(state, &window)));
    ASSERT_NE(openTab(QStringLiteral("a.pdf")), nullptr);
    ASSERT_NE(openTab(QStringLiteral("b.pdf")), nullptr);

    StartedTask<bool> task(confirmClosingModifiedTabs(state, &window));

    // Checked straight after the start, without waiting, so an answer that came only later would
    // fail here.
    EXPECT_TRUE(task.done());
    EXPECT_TRUE(task.value());
    EXPECT_TRUE(window.findChildren<UnsavedChangesBox *>().isEmpty());
}

TEST_F(ConfirmClosingModifiedTabsTest, EachModifiedTabIsMadeCurrentAndAskedAboutInStripOrder)
{
    DocumentTab *a = openModifiedTab(QStringLiteral("a.pdf"));
    DocumentTab *b = openTab(QStringLiteral("b.pdf"));
    DocumentTab *c = openModifiedTab(QStringLiteral("c.pdf"));
    ASSERT_TRUE(a && b && c);
    // The current tab is the unmodified one in the middle. The walk must neither start from it nor
    // ask about it, so the order is a, then c.
    state.setActiveTabID(b->id());

    StartedTask<bool> task(confirmClosingModifiedTabs(state, &window));

    UnsavedChangesBox *first = waitForBoxAbout(QStringLiteral("a.pdf"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text(), expectedText(QStringLiteral("a.pdf")));
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Spara ändringar?"));
    EXPECT_EQ(first->windowModality(), Qt::WindowModal);
    EXPECT_EQ(state.activeTab(), a);
    first->discardButton()->click();

    UnsavedChangesBox *second = waitForBoxAbout(QStringLiteral("c.pdf"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(state.activeTab(), c);
    // Discarding in the first box answers for that tab only; the whole question stays open until c
    // is answered too.
    EXPECT_FALSE(task.done());
    second->discardButton()->click();

    ASSERT_TRUE(task.finish());
    EXPECT_TRUE(task.value());
    // The application is about to go: nothing is removed or written.
    EXPECT_EQ(state.tabs(), QList<DocumentTab *>({a, b, c}));
    // Discard only lets the walk go on. The tabs keep their modified flag, since no save has taken
    // place.
    EXPECT_TRUE(a->isModified());
    EXPECT_TRUE(c->isModified());
    EXPECT_EQ(unsavedtest::pagesIn(dir.filePath(QStringLiteral("a.pdf"))), 2);
    EXPECT_EQ(shownBox(), nullptr);
}

TEST_F(ConfirmClosingModifiedTabsTest, CancellingTheFirstStopsWithoutAskingTheNext)
{
    DocumentTab *a = openModifiedTab(QStringLiteral("a.pdf"));
    DocumentTab *b = openModifiedTab(QStringLiteral("b.pdf"));
    ASSERT_TRUE(a && b);
    // All rounds share the same two tabs. That works because a cancelled question changes nothing,
    // so each round begins with a and b modified and is asked about a first.
    for (const auto &way : unsavedtest::cancellingDismissals()) {
        SCOPED_TRACE(way.name);
        StartedTask<bool> task(confirmClosingModifiedTabs(state, &window));
        UnsavedChangesBox *box = waitForBoxAbout(QStringLiteral("a.pdf"));
        ASSERT_NE(box, nullptr);

        way.dismiss(*box);

        ASSERT_TRUE(task.finish());
        EXPECT_FALSE(task.value());
        // No box is left after the answer, so b was not asked about even though it is modified as
        // well.
        EXPECT_EQ(shownBox(), nullptr);
        EXPECT_EQ(state.activeTab(), a);
        EXPECT_EQ(state.tabs(), QList<DocumentTab *>({a, b}));
        EXPECT_TRUE(a->isModified());
        EXPECT_TRUE(b->isModified());
    }
}

TEST_F(ConfirmClosingModifiedTabsTest, SavingGoesOnOnlyOnceTheTabIsSaved)
{
    DocumentTab *a = openModifiedTab(QStringLiteral("a.pdf"), 3);
    DocumentTab *b = openModifiedTab(QStringLiteral("b.pdf"));
    ASSERT_TRUE(a && b);

    StartedTask<bool> task(confirmClosingModifiedTabs(state, &window));
    UnsavedChangesBox *first = waitForBoxAbout(QStringLiteral("a.pdf"));
    ASSERT_NE(first, nullptr);
    first->saveButton()->click();
    UnsavedChangesBox *second = waitForBoxAbout(QStringLiteral("b.pdf"));
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(a->isModified());
    // The file is read while the box about b is still up, which shows that the save of a was
    // complete before the walk moved on.
    EXPECT_EQ(unsavedtest::pagesIn(dir.filePath(QStringLiteral("a.pdf"))), 2);
    second->discardButton()->click();

    ASSERT_TRUE(task.finish());
    EXPECT_TRUE(task.value());
    EXPECT_EQ(state.tabs().size(), 2);
}

TEST_F(ConfirmClosingModifiedTabsTest, ASaveThatDoesNotHappenStops)
{
    // Saving the merged tab leads to a question for a file name, which is recorded in asked. No
    // file comes of it here, so the tab stays modified.
    DocumentTab *merged = mergedTab();
    DocumentTab *other = openModifiedTab(QStringLiteral("b.pdf"));
    ASSERT_TRUE(merged && other);

    StartedTask<bool> task(confirmClosingModifiedTabs(state, &window));
    UnsavedChangesBox *box = waitForBoxAbout(QStringLiteral("Sammanfogad PDF"));
    ASSERT_NE(box, nullptr);
    box->saveButton()->click();

    ASSERT_TRUE(task.finish());
    // A save that was chosen but not carried out counts as a no, just as Cancel does, and the walk
    // ends before it reaches b.pdf.
    EXPECT_FALSE(task.value());
    EXPECT_EQ(asked, QStringList({QStringLiteral("Sammanfogad PDF.pdf")}));
    // The box must be gone before the file name is asked for, so that the two questions don't
    // stand on top of each other.
    EXPECT_FALSE(boxShownWhenAsked);
    EXPECT_TRUE(merged->isModified());
    EXPECT_EQ(state.activeTab(), merged);
    EXPECT_EQ(shownBox(), nullptr);
}

TEST_F(ConfirmClosingModifiedTabsTest, TabsClosedMeanwhileAreSkipped)
{
    DocumentTab *a = openModifiedTab(QStringLiteral("a.pdf"));
    DocumentTab *b = openModifiedTab(QStringLiteral("b.pdf"));
    DocumentTab *c = openModifiedTab(QStringLiteral("c.pdf"));
    ASSERT_TRUE(a && b && c);

    StartedTask<bool> task(confirmClosingModifiedTabs(state, &window));
    UnsavedChangesBox *first = waitForBoxAbout(QStringLiteral("a.pdf"));
    ASSERT_NE(first, nullptr);
    // removeTab takes the tab out without a question although it is modified. The walk must
    // therefore check that a tab is still there before it asks about it; b must not be used from
    // here on.
    state.removeTab(b->id());
    first->discardButton()->click();

    UnsavedChangesBox *next = waitForBoxAbout(QStringLiteral("c.pdf"));
    ASSERT_NE(next, nullptr);
    next->discardButton()->click();
    ASSERT_TRUE(task.finish());
    EXPECT_TRUE(task.value());
}

TEST_F(ConfirmClosingModifiedTabsTest, ASecondQuestionWhileOneRunsAnswersNoWithoutASecondBox)
{
    ASSERT_NE(openModifiedTab(QStringLiteral("a.pdf")), nullptr);
    StartedTask<bool> first(confirmClosingModifiedTabs(state, &window));
    UnsavedChangesBox *box = waitForBoxAbout(QStringLiteral("a.pdf"));
    ASSERT_NE(box, nullptr);

    // Nothing is clicked for this second call, so it has to end by itself, and with false, while
    // the first box stays up.
    EXPECT_FALSE(testsupport::await(confirmClosingModifiedTabs(state, &window)));
    EXPECT_EQ(window.findChildren<UnsavedChangesBox *>().size(), 1);

    // The refused call has not disturbed the first one, which still takes its answer from its own
    // box.
    box->discardButton()->click();
    ASSERT_TRUE(first.finish());
    EXPECT_TRUE(first.value());

    // Once it has ended, the question can be asked again.
    StartedTask<bool> again(confirmClosingModifiedTabs(state, &window));
    UnsavedChangesBox *next = waitForBoxAbout(QStringLiteral("a.pdf"));
    ASSERT_NE(next, nullptr);
    next->cancelButton()->click();
    ASSERT_TRUE(again.finish());
    EXPECT_FALSE(again.value());
}

TEST_F(ConfirmClosingModifiedTabsTest, TheQuestionTakesOverFromATabWaitingToClose)
{
    UnsavedChangesPrompt prompt(state, &window);
    DocumentTab *a = openModifiedTab(QStringLiteral("a.pdf"));
    ASSERT_NE(a, nullptr);
    // Closing a modified tab doesn't remove it but leaves it pending, and the prompt puts up its
    // own box about it.
    state.closeTab(a->id());
    ASSERT_NE(prompt.box(), nullptr);

    StartedTask<bool> task(confirmClosingModifiedTabs(state, &window));
    // Both are checked before the new box is waited for: the pending close is dropped as the
    // question starts, otherwise two boxes would ask about the same tab.
    EXPECT_EQ(state.tabPendingClose(), nullptr);
    EXPECT_EQ(prompt.box(), nullptr);
    UnsavedChangesBox *box = waitForBoxAbout(QStringLiteral("a.pdf"));
    ASSERT_NE(box, nullptr);
    box->cancelButton()->click();
    ASSERT_TRUE(task.finish());
    EXPECT_FALSE(task.value());
    EXPECT_EQ(state.tabs(), QList<DocumentTab *>({a}));
}

TEST_F(ConfirmClosingModifiedTabsTest, AWindowDestroyedWhileAskingAnswersNo)
{
    ASSERT_NE(openModifiedTab(QStringLiteral("a.pdf")), nullptr);
    // A window of its own, made with new, because the test deletes it while the box is up.
    auto *other = new QWidget;
    other->show();
    StartedTask<bool> task(confirmClosingModifiedTabs(state, other));
    ASSERT_TRUE(testsupport::runUntil([&] { return !other->findChildren<UnsavedChangesBox *>().isEmpty(); }));

    // Deleting the window also deletes the box, its child, so no click can come any more. The task
    // must still end, and with false, or closing would go on without an answer.
    delete other;

    ASSERT_TRUE(task.finish());
    EXPECT_FALSE(task.value());
}

TEST_F(ConfirmClosingModifiedTabsTest, CloseAfterConfirmingProceedsOnlyWhenLetGo)
{
    int proceeded = 0;
    // With no tabs the callback runs before the call returns, so the count is 1 at once.
    closeAfterConfirming(state, &window, [&] { ++proceeded; });
    EXPECT_EQ(proceeded, 1);

    ASSERT_NE(openModifiedTab(QStringLiteral("a.pdf")), nullptr);
    closeAfterConfirming(state, &window, [&] { ++proceeded; });
    UnsavedChangesBox *box = waitForBoxAbout(QStringLiteral("a.pdf"));
    ASSERT_NE(box, nullptr);
    box->cancelButton()->click();
    // Gives a callback that wrongly follows the cancel time to run before the count is checked.
    settle();
    EXPECT_EQ(proceeded, 1);

    closeAfterConfirming(state, &window, [&] { ++proceeded; });
    box = waitForBoxAbout(QStringLiteral("a.pdf"));
    ASSERT_NE(box, nullptr);
    box->discardButton()->click();
    // Here the callback comes some time after the click, so it is waited for. The count goes 1,
    // still 1 after the cancel, then 2.
    ASSERT_TRUE(testsupport::runUntil([&] { return proceeded == 2; }));
}

TEST_F(ConfirmClosingModifiedTabsTest, QuittingWhileASaveRunsWaitsForItAndAsksNothingWhenItSucceeded)
{
    DocumentTab *tab = openModifiedTab(QStringLiteral("a.pdf"), 3);
    ASSERT_NE(tab, nullptr);
    StartedTask<SaveOutcome> saving(tab->save());
    ASSERT_TRUE(tab->isSaving());

    StartedTask<bool> task(confirmClosingModifiedTabs(state, &window));
    // No box may show while the save is running, since its result decides whether there is
    // anything to ask.
    EXPECT_EQ(shownBox(), nullptr);

    ASSERT_TRUE(task.finish());
    EXPECT_TRUE(task.value());
    EXPECT_TRUE(saving.done());
    // The finished save cleared the modified flag, so the walk found nothing to ask about and
    // answered true.
    EXPECT_FALSE(tab->isModified());
    EXPECT_EQ(unsavedtest::pagesIn(dir.filePath(QStringLiteral("a.pdf"))), 2);
    EXPECT_TRUE(window.findChildren<UnsavedChangesBox *>().isEmpty());
}

TEST_F(ConfirmClosingModifiedTabsTest, QuittingWhileASaveFailsAsksAboutTheTabOnceTheSaveHasEnded)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("sub")));
    DocumentTab *tab = openModifiedTab(QStringLiteral("sub/a.pdf"));
    ASSERT_NE(tab, nullptr);
    // The folder goes after the tab has been opened, so the save has no place to write to and
    // fails. It is a subfolder so that the test's own directory stays.
    ASSERT_TRUE(QDir(dir.filePath(QStringLiteral("sub"))).removeRecursively());
    StartedTask<SaveOutcome> saving(tab->save());
    ASSERT_TRUE(tab->isSaving());

    StartedTask<bool> task(confirmClosingModifiedTabs(state, &window));
    UnsavedChangesBox *box = waitForBoxAbout(QStringLiteral("a.pdf"));
    ASSERT_NE(box, nullptr);
    // The failed save told its reason and offered Save As before the question came.
    EXPECT_TRUE(saving.done());
    EXPECT_EQ(toldFailed, QStringList{QStringLiteral("a.pdf")});
    EXPECT_EQ(asked, QStringList{QStringLiteral("a.pdf")});
    EXPECT_FALSE(boxShownWhenAsked);
    box->discardButton()->click();

    ASSERT_TRUE(task.finish());
    EXPECT_TRUE(task.value());
    EXPECT_TRUE(tab->isModified());
}
