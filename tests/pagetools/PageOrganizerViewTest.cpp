/*
 * Drives a PageOrganizerView through its toolbar, its grid, its context menu and the Edit menu's
 * commands, with synthetic mouse and drag events sent to the grid's viewport. Each input ends in
 * the view model, and the tests read the result from the document's text, the selection and the
 * state of the controls. Several tests hold the document from another thread, so that a background
 * write has to wait while the view is tried against it. The later ones wait for thumbnails and
 * compare their shape and colour with the pages, and the last two try the toolbar on its own.
 * Points in the grid depend on its layout, so the window has to be exposed before events are sent.
 */
#include "pagetools/PageOrganizerView.h"
#include "OrganizerTesting.h"
#include "document/DocumentEdits.h"
#include "pagetools/PageDragPayload.h"
#include "pagetools/PageGridView.h"
#include "pagetools/PageOrganizerListModel.h"
#include "pagetools/PageOrganizerToolBar.h"
#include "pagetools/PageOrganizerViewModel.h"
#include "platform/pdf/PageGeometry.h"
#include "support/AwaitTask.h"
#include "support/CroppedHalves.h"
#include "support/DocumentLockHolder.h"
#include "support/PdfFixture.h"
#include "support/WaitLimit.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QFrame>
#include <QFuture>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

using namespace organizertest;
using Button = PageOrganizerToolBar::Button;

namespace {

// Drops the data at a point of the grid's viewport; whether the grid took it.
bool drop(PageGridView &grid, QMimeData &data, const QPoint &at)
{
    // The events go straight to the viewport, without a QDrag and its own event loop. The enter
    // event comes first, as in a real drag, and no move event is sent in between.
    QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid.viewport(), &enter);
    QDropEvent dropped(QPointF(at), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid.viewport(), &dropped);
    return dropped.isAccepted();
}

// The caller owns the result. No QDrag takes it over in these tests, so callers put it in a
// unique_ptr.
QMimeData *payload(const QList<qint64> &indices)
{
    return PageDragPayload{indices}.toMimeData();
}

class OrganizerView : public TabFixture {
protected:
    // With signed_ set the document carries a signature, which gives the tab a lock reason from
    // the start.
    void show(const QString &word, bool signed_ = false)
    {
        openBytes(tabtest::textPdf(letters(word), signed_));
        makeView();
    }

    void makeView()
    {
        // The tab has to be open before this is called. The size is fixed and the window exposed
        // before the test goes on, because cell rectangles and the rows on screen are read from
        // the real layout.
        view = std::make_unique<PageOrganizerView>(*tab, engine.get());
        view->resize(760, 600);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get(), testsupport::kWaitLimitMs));
    }

    PageOrganizerViewModel &model() const { return view->viewModel(); }
    PageGridView &grid() const { return *view->grid(); }
    PageOrganizerToolBar &bar() const { return *view->toolBar(); }
    // In viewport coordinates and for the layout of the moment, so it has to be asked for again
    // after a resize, a scroll or a change in the number of pages.
    QPoint centreOf(int row) const { return grid().visualRect(view->listModel().index(row)).center(); }

    std::unique_ptr<PageOrganizerView> view;
};

} // namespace

TEST_F(OrganizerView, TheToolbarCountsPagesAndSelectionAndNamesItsButtons)
{
    show("ABCDE");
    EXPECT_EQ(bar().countLabel()->text(), "5 sidor");
    // isHidden() asks about the label itself, whatever the state of its parents, so it tells a
    // deliberately hidden label from one in a window that is not shown.
    EXPECT_TRUE(bar().selectionLabel()->isHidden());
    const std::vector<std::pair<Button, QString>> tooltips = {
        {Button::rotateLeft, "Rotera åt vänster"},
        {Button::rotateRight, "Rotera åt höger"},
        {Button::copy, "Kopiera markerade sidor (Ctrl+C)"},
        {Button::paste, "Klistra in sidor (Ctrl+V)"},
        {Button::blankPage, "Lägg till tom sida"},
        {Button::deleteSelection, "Radera markerade sidor"},
    };
    for (const auto &[button, tooltip] : tooltips)
        EXPECT_EQ(bar().button(button)->toolTip(), tooltip);
    EXPECT_EQ(bar().selectAllButton()->text(), "Markera alla");
    EXPECT_EQ(bar().selectNoneButton()->text(), "Avmarkera");

    // Nothing selected: only paste, blank page and "Markera alla" work.
    for (Button button : {Button::rotateLeft, Button::rotateRight, Button::copy, Button::deleteSelection})
        EXPECT_FALSE(bar().button(button)->isEnabled());
    EXPECT_TRUE(bar().button(Button::paste)->isEnabled());
    EXPECT_TRUE(bar().button(Button::blankPage)->isEnabled());
    EXPECT_TRUE(bar().selectAllButton()->isEnabled());
    EXPECT_FALSE(bar().selectNoneButton()->isEnabled());

    // Set on the model, not by clicking: the toolbar has to follow the model's signal to show the
    // count and enable its buttons.
    model().setSelectedIndices({1, 3});
    EXPECT_EQ(bar().selectionLabel()->text(), "· 2 markerade");
    EXPECT_FALSE(bar().selectionLabel()->isHidden());
    for (Button button : {Button::rotateLeft, Button::rotateRight, Button::copy, Button::deleteSelection})
        EXPECT_TRUE(bar().button(button)->isEnabled());
    EXPECT_TRUE(bar().selectNoneButton()->isEnabled());

    QTest::mouseClick(bar().selectAllButton(), Qt::LeftButton);
    EXPECT_EQ(model().selectedIndices(), positions({0, 1, 2, 3, 4}));
    // Every page selected: deleting them all is not offered.
    EXPECT_FALSE(bar().button(Button::deleteSelection)->isEnabled());
    QTest::mouseClick(bar().selectNoneButton(), Qt::LeftButton);
    EXPECT_TRUE(model().selectedIndices().isEmpty());
}

TEST_F(OrganizerView, EachPageHasACellCaptionedWithItsNumber)
{
    show("ABCD");
    ASSERT_EQ(view->listModel().rowCount(), 4);
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(view->listModel().index(row).data().toString(), QString("Sida %1").arg(row + 1));
    // Nothing is selected, so the blank page goes to the end and becomes row 4, captioned one
    // higher.
    QTest::mouseClick(bar().button(Button::blankPage), Qt::LeftButton);
    EXPECT_EQ(view->listModel().rowCount(), 5);
    EXPECT_EQ(view->listModel().index(4).data().toString(), "Sida 5");
    EXPECT_EQ(bar().countLabel()->text(), "5 sidor");
}

TEST_F(OrganizerView, ClicksSelectWithControlAndShift)
{
    struct Case {
        QSet<int> before;
        int row;
        Qt::KeyboardModifiers modifiers;
        QSet<int> after;
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    // Shift selects from the lowest selected page to the clicked one and drops the rest: {2, 7}
    // with a click on 4 gives 2 to 4. Control toggles one page, and wins when Shift is held too. A
    // plain click leaves only the clicked page, except that a click on the only selected page
    // clears the selection.
    const std::vector<Case> cases = {
        {{2, 7}, 4, Qt::ShiftModifier, {2, 3, 4}},
        {{2, 7}, 9, Qt::ShiftModifier, {2, 3, 4, 5, 6, 7, 8, 9}},
        {{5}, 1, Qt::ShiftModifier, {1, 2, 3, 4, 5}},
        {{}, 4, Qt::ShiftModifier, {4}},
        {{2}, 4, Qt::ControlModifier, {2, 4}},
        {{2, 4}, 4, Qt::ControlModifier, {2}},
        {{2, 4}, 4, Qt::ControlModifier | Qt::ShiftModifier, {2}},
        {{2}, 6, Qt::ControlModifier | Qt::ShiftModifier, {2, 6}},
        {{3}, 3, none, {}},
        {{1, 3}, 3, none, {3}},
        {{}, 0, none, {0}},
        {{1}, 8, none, {8}},
    };
    show("ABCDEFGHIJ");
    for (const Case &c : cases) {
        model().setSelectedIndices(c.before);
        view->handleTap(c.row, c.modifiers);
        EXPECT_EQ(model().selectedIndices(), c.after) << c.row;
    }
    // The same through the mouse on the grid.
    model().setSelectedIndices({});
    QTest::mouseClick(grid().viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(1));
    QTest::mouseClick(grid().viewport(), Qt::LeftButton, Qt::ControlModifier, centreOf(3));
    EXPECT_EQ(model().selectedIndices(), positions({1, 3}));
    // The lowest selected page is 1, so the range is 1 to 4 even though 3 was clicked last.
    QTest::mouseClick(grid().viewport(), Qt::LeftButton, Qt::ShiftModifier, centreOf(4));
    EXPECT_EQ(model().selectedIndices(), positions({1, 2, 3, 4}));
    EXPECT_TRUE(view->listModel().index(2).data(PageOrganizerListModel::SelectedRole).toBool());
    EXPECT_FALSE(tab->isModified());
}

TEST_F(OrganizerView, DraggingAnUnselectedPageDragsItAlone)
{
    show("ABCDE");
    model().setSelectedIndices({3, 1});
    // Page 3 belongs to the selection, so all of it is dragged, in page order.
    EXPECT_EQ(view->dragIndices(3), (QList<qint64>{1, 3}));
    EXPECT_EQ(model().selectedIndices(), positions({1, 3}));
    // Asking has an effect: page 0 was not selected, so it becomes the selection and the earlier
    // one is gone.
    EXPECT_EQ(view->dragIndices(0), (QList<qint64>{0}));
    EXPECT_EQ(model().selectedIndices(), positions({0}));
}

TEST_F(OrganizerView, DroppingPagesOnACellOrTheGridMovesThem)
{
    show("ABCDE");
    std::unique_ptr<QMimeData> two(payload({0, 1}));
    // A drop on a cell puts the pages in front of it. A and B go before D, at 3 - 2 = 1, which are
    // the positions selected afterwards.
    EXPECT_TRUE(drop(grid(), *two, centreOf(3)));
    EXPECT_EQ(texts(), "CABDE");
    EXPECT_EQ(model().selectedIndices(), positions({1, 2}));
    EXPECT_TRUE(tab->isModified());

    // Below the last cell but within the grid's padding: to the end.
    std::unique_ptr<QMimeData> one(payload({1}));
    const QRect last = grid().visualRect(view->listModel().index(4));
    EXPECT_TRUE(drop(grid(), *one, QPoint(last.right() + 30, last.center().y())));
    EXPECT_EQ(texts(), "CBDEA");
    EXPECT_EQ(model().selectedIndices(), positions({4}));

    // A drop on the empty space far below the grid is not taken.
    EXPECT_FALSE(drop(grid(), *one, QPoint(10, grid().viewport()->height() - 5)));
    EXPECT_EQ(texts(), "CBDEA");

    QMimeData text;
    // The right MIME type with a string where the array belongs. The payload does not decode, so
    // the grid refuses it.
    text.setData(PageDragPayload::mimeType(), "{\"indices\":\"1\"}");
    EXPECT_FALSE(drop(grid(), text, centreOf(0)));
    EXPECT_EQ(texts(), "CBDEA");
    // No cell may stay marked as the target once the drops are over, whether they were taken or
    // refused.
    EXPECT_FALSE(view->listModel().dropTarget().has_value());
}

TEST_F(OrganizerView, DroppingOnItsOwnCellOrTheNextChangesNoOrderButCounts)
{
    show("ABCD");
    std::unique_ptr<QMimeData> one(payload({1}));
    // Cell 1 means in front of B itself and cell 2 means right behind it, so B stays put both
    // times and the same payload is still right for the second drop. Each drop counts as an edit,
    // hence revision 2.
    EXPECT_TRUE(drop(grid(), *one, centreOf(1)));
    EXPECT_TRUE(drop(grid(), *one, centreOf(2)));
    EXPECT_EQ(texts(), "ABCD");
    EXPECT_TRUE(tab->isModified());
    EXPECT_EQ(tab->pageRevision(), 2);
}

TEST_F(OrganizerView, ADragOverACellMarksItUntilItLeaves)
{
    show("ABC");
    std::unique_ptr<QMimeData> data(payload({0}));
    // Sent on its own rather than through drop(), because the mark has to be seen while the drag
    // is still going on.
    QDragEnterEvent enter(centreOf(2), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid().viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(view->listModel().dropTarget(), 2);
    EXPECT_TRUE(view->listModel().index(2).data(PageOrganizerListModel::DropTargetRole).toBool());
    QDragLeaveEvent leave;
    QApplication::sendEvent(grid().viewport(), &leave);
    EXPECT_FALSE(view->listModel().dropTarget().has_value());
}

// The Edit menu's commands in the overview (its keys belong to the menu): copy the selected
// pages, paste them into another tab's overview after its selection, select every page; nothing
// is cut. Each is enabled only when it acts, and the overview tells when that may have changed.
TEST_F(OrganizerView, TheEditCommandsCopyPagesPasteThemIntoAnotherTabAndSelectAll)
{
    using Command = EditCommandTarget::Command;
    show("ABCD");
    // Text on the clipboard makes sure that paste is off because there is no PDF, whatever an
    // earlier test left behind.
    QGuiApplication::clipboard()->setText(QStringLiteral("ingen pdf"));
    int changes = 0;
    // The callback holds a reference to the local counter, so the returned connections have to be
    // cut before the counter goes out of scope.
    const QList<QMetaObject::Connection> watch = view->watchEditCommands([&] { ++changes; });
    EXPECT_FALSE(view->canPerform(Command::copy)) << "nothing selected";
    EXPECT_FALSE(view->canPerform(Command::paste)) << "no PDF on the clipboard";
    EXPECT_FALSE(view->canPerform(Command::cut));
    EXPECT_TRUE(view->canPerform(Command::selectAll));

    model().setSelectedIndices({1, 3});
    EXPECT_GT(changes, 0);
    ASSERT_TRUE(view->canPerform(Command::copy));
    // Set back to 0, so that the next count can only come from the copy, which changes the
    // clipboard but neither the selection nor the document.
    changes = 0;
    view->perform(Command::copy);
    EXPECT_EQ(clipboardTexts(), "BD");
    EXPECT_FALSE(tab->isModified());
    EXPECT_GT(changes, 0) << "the clipboard holds pages now";
    EXPECT_TRUE(view->canPerform(Command::paste));
    for (const QMetaObject::Connection &connection : watch)
        QObject::disconnect(connection);

    // The other tab.
    const QUrl other = tabtest::writeFile(dir.filePath("other.pdf"), tabtest::textPdf({"X", "Y", "Z"}));
    // A tab and a view of their own, joined to the first by nothing but the clipboard and the
    // engine. The first tab must therefore still read ABCD at the end.
    DocumentTab second(platform::PdfDocument::fromFile(other.toLocalFile()), other);
    PageOrganizerView secondView(second, engine.get());
    secondView.resize(600, 400);
    secondView.show();
    // The paste follows page 0, so B and D go in between X and Y and become the selected pages 1
    // and 2.
    secondView.viewModel().setSelectedIndices({0});
    ASSERT_TRUE(secondView.canPerform(Command::paste));
    secondView.perform(Command::paste);
    EXPECT_EQ(pageTexts(second.document()), "XBDYZ");
    EXPECT_TRUE(second.isModified());
    EXPECT_EQ(secondView.viewModel().selectedIndices(), positions({1, 2}));
    EXPECT_EQ(secondView.listModel().rowCount(), 5);
    EXPECT_EQ(texts(), "ABCD");

    secondView.perform(Command::selectAll);
    EXPECT_EQ(secondView.viewModel().selectedIndices(), positions({0, 1, 2, 3, 4}));
    // Cut is never enabled in this view, and performing it anyway has to leave the pages alone.
    secondView.perform(Command::cut);
    EXPECT_EQ(pageTexts(second.document()), "XBDYZ");
}

TEST_F(OrganizerView, PastingTextChangesNothing)
{
    show("ABC");
    QGuiApplication::clipboard()->setText("Sida 1");
    // Both ways to paste, the direct call and the toolbar button, have to do nothing when the
    // clipboard holds only text.
    view->pasteIfUnlocked();
    QTest::mouseClick(bar().button(Button::paste), Qt::LeftButton);
    EXPECT_EQ(texts(), "ABC");
    EXPECT_FALSE(tab->isModified());
    EXPECT_EQ(tab->pageRevision(), 0);
}

TEST_F(OrganizerView, TheContextMenuActsOnItsPageAlone)
{
    show("ABCDE");
    model().setSelectedIndices({1, 2});
    // The menu belongs to page 4, which lies outside the selection {1, 2}, so an action that used
    // the selection instead would be noticed.
    std::unique_ptr<QMenu> menu = view->contextMenu(4);
    QStringList entries;
    for (QAction *action : menu->actions())
        entries << (action->isSeparator() ? QStringLiteral("—") : action->text());
    // Separators count among the actions, so in this and the later tests copy is number 3, extract
    // 4 and delete 6.
    EXPECT_EQ(entries, (QStringList{"Rotera åt vänster", "Rotera åt höger", "—", "Kopiera sida",
                                    "Extrahera sida…", "—", "Radera sida"}));
    for (QAction *action : menu->actions())
        EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();

    menu->actions()[3]->trigger(); // "Kopiera sida"
    EXPECT_EQ(clipboardTexts(), "E");
    EXPECT_EQ(model().selectedIndices(), positions({1, 2}));

    menu->actions()[1]->trigger(); // "Rotera åt höger"
    EXPECT_EQ(tab->document().page(4).rotation(), 90);
    EXPECT_EQ(tab->document().page(1).rotation(), 0);
    EXPECT_EQ(model().selectedIndices(), positions({1, 2}));

    tab->setCurrentPageIndex(2);
    // Triggered last, because the menu was made for position 4 and the deletion removes that page.
    // The current page stands before it and stays, but the selection is emptied although its pages
    // are still there.
    menu->actions()[6]->trigger(); // "Radera sida"
    EXPECT_EQ(texts(), "ABCD");
    EXPECT_EQ(tab->currentPageIndex(), 2);
    EXPECT_TRUE(model().selectedIndices().isEmpty());
}

TEST_F(OrganizerView, TheLastPageCannotBeDeletedFromItsMenu)
{
    show("A");
    std::unique_ptr<QMenu> menu = view->contextMenu(0);
    // Entry 6 is the deletion. It is off because a document has to keep at least one page.
    EXPECT_FALSE(menu->actions()[6]->isEnabled());
}

TEST_F(OrganizerView, DeletingTheSelectionKeepsTheCurrentPageInTheDocument)
{
    show("ABCDEFGHIJ");
    tab->setCurrentPageIndex(9);
    model().setSelectedIndices({9});
    // Ten pages become nine, so index 9 falls off the end and the current page becomes the last
    // one, 8.
    QTest::mouseClick(bar().button(Button::deleteSelection), Qt::LeftButton);
    EXPECT_EQ(tab->currentPageIndex(), 8);
    EXPECT_EQ(bar().countLabel()->text(), "9 sidor");
}

TEST_F(OrganizerView, ALockedTabRefusesEveryChangeButLetsCopyAndSelect)
{
    // The signature is what locks the tab here, and the lock label has to repeat the tab's own
    // reason word for word.
    show("ABC", true);
    ASSERT_TRUE(tab->lockReason().has_value());
    EXPECT_EQ(bar().lockLabel()->text(), *tab->lockReason());
    EXPECT_FALSE(bar().lockLabel()->isHidden());
    model().setSelectedIndices({0, 1});
    for (Button button :
         {Button::rotateLeft, Button::rotateRight, Button::paste, Button::blankPage, Button::deleteSelection})
        EXPECT_FALSE(bar().button(button)->isEnabled());
    // Copying and extracting only read the pages, so they stay available under this lock, as does
    // selecting.
    EXPECT_TRUE(bar().button(Button::copy)->isEnabled());

    std::unique_ptr<QMenu> menu = view->contextMenu(1);
    EXPECT_FALSE(menu->actions()[0]->isEnabled());
    EXPECT_FALSE(menu->actions()[1]->isEnabled());
    EXPECT_TRUE(menu->actions()[3]->isEnabled());
    EXPECT_TRUE(menu->actions()[4]->isEnabled());
    EXPECT_FALSE(menu->actions()[6]->isEnabled());

    std::unique_ptr<QMimeData> data(payload({0}));
    EXPECT_FALSE(drop(grid(), *data, centreOf(2)));
    view->copySelection();
    EXPECT_EQ(clipboardTexts(), "AB");
    // The clipboard holds A and B by now, so there is something to paste, and only the lock can
    // stop it. The calls go past the disabled buttons on purpose: the view has to refuse by
    // itself.
    view->pasteIfUnlocked();
    EXPECT_FALSE(view->canPerform(EditCommandTarget::Command::paste));
    view->perform(EditCommandTarget::Command::paste);
    EXPECT_TRUE(view->canPerform(EditCommandTarget::Command::copy));
    EXPECT_TRUE(view->canPerform(EditCommandTarget::Command::selectAll));
    EXPECT_EQ(texts(), "ABC");
    EXPECT_FALSE(tab->isModified());
    view->handleTap(2, Qt::ControlModifier);
    EXPECT_EQ(model().selectedIndices(), positions({0, 1, 2}));
}

// While the tab writes its document (another thread holds it, so the write waits), every change
// and every copy of pages is off and refused at once, with the reason shown; all comes back when
// the write ends.
TEST_F(OrganizerView, ATabWritingItsDocumentRefusesChangesAndCopiesUntilTheWriteEnds)
{
    show("ABC");
    model().setSelectedIndices({0, 1});
    QTemporaryDir dir;
    // Has to take the document before the write is started. Otherwise the write could finish
    // before the checks below have run.
    auto holder = std::make_unique<testsupport::DocumentLockHolder>(tab->document());
    QFuture<bool> written = tab->writeInBackground(tab->document(), dir.filePath(QStringLiteral("a.pdf")));

    // editLockReason() also covers a write under way, while the signed document above was checked
    // through lockReason().
    EXPECT_EQ(bar().lockLabel()->text(), *tab->editLockReason());
    EXPECT_FALSE(bar().lockLabel()->isHidden());
    for (Button button : {Button::rotateLeft, Button::rotateRight, Button::copy, Button::paste,
                          Button::blankPage, Button::deleteSelection})
        EXPECT_FALSE(bar().button(button)->isEnabled());
    std::unique_ptr<QMenu> menu = view->contextMenu(1);
    for (int item : {0, 1, 3, 4, 6})
        EXPECT_FALSE(menu->actions()[item]->isEnabled()) << item;
    std::unique_ptr<QMimeData> data(payload({0}));
    EXPECT_FALSE(drop(grid(), *data, centreOf(2)));
    // Called on the model directly, past the disabled controls. It has to return at once: waiting
    // for the document here would block the thread that is to release it further down.
    model().rotatePages({0}, 90);
    EXPECT_FALSE(model().makeDocument({0}).has_value());
    view->pasteIfUnlocked();
    for (const auto command : {EditCommandTarget::Command::copy, EditCommandTarget::Command::paste})
        EXPECT_FALSE(view->canPerform(command));
    // Checked after the calls above, which shows that they returned while the document was still
    // held and not because the write had ended.
    EXPECT_TRUE(holder->stillHeld());

    // Listens before the document is let go, so that the end of the write cannot be missed.
    QSignalSpy ended(tab.get(), &DocumentTab::writingDocumentChanged);
    holder.reset();
    ASSERT_TRUE(testsupport::waitForSignals(ended));
    EXPECT_TRUE(written.result());
    EXPECT_EQ(texts(), "ABC");
    EXPECT_EQ(tab->document().page(0).rotation(), 0);
    EXPECT_TRUE(bar().lockLabel()->isHidden());
    for (Button button : {Button::rotateLeft, Button::copy, Button::deleteSelection})
        EXPECT_TRUE(bar().button(button)->isEnabled());
    // The selection {0, 1} has come through the write unchanged, so copying works again without
    // selecting anew.
    view->copySelection();
    EXPECT_EQ(clipboardTexts(), "AB");
}

// No page drag starts from a tab whose document is being written (another thread holds it, so the
// write waits): a drag with the mouse leaves the selection as it was and waits for nothing; once
// the write ends a drag takes the page again.
TEST_F(OrganizerView, ATabWritingItsDocumentStartsNoPageDragUntilTheWriteEnds)
{
    show("ABC");
    model().setSelectedIndices({0});
    // The pointer moves 20 pixels more than the distance from which Qt counts a drag, so that the
    // movement cannot pass for a click. The press and the release are at the centre of the same
    // cell.
    const auto dragWithTheMouse = [&](int row) {
        QTest::mousePress(grid().viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(row));
        QTest::mouseMove(grid().viewport(),
                         centreOf(row) + QPoint(QApplication::startDragDistance() + 20, 0));
        QTest::mouseRelease(grid().viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(row));
    };
    QTemporaryDir dir;
    auto holder = std::make_unique<testsupport::DocumentLockHolder>(tab->document());
    QFuture<bool> written = tab->writeInBackground(tab->document(), dir.filePath(QStringLiteral("a.pdf")));

    // An empty list means that no drag may start. The selection has to stay {0} as well, whereas
    // outside a write the same call would make page 2 the selection.
    EXPECT_TRUE(view->dragIndices(2).isEmpty());
    dragWithTheMouse(2);
    EXPECT_EQ(model().selectedIndices(), QSet<int>{0});
    EXPECT_TRUE(holder->stillHeld());

    QSignalSpy ended(tab.get(), &DocumentTab::writingDocumentChanged);
    holder.reset();
    ASSERT_TRUE(testsupport::waitForSignals(ended));
    EXPECT_TRUE(written.result());
    // The same gesture as before, now with effect: page 2 was not selected, so dragging it makes
    // it the selection.
    dragWithTheMouse(2);
    EXPECT_EQ(model().selectedIndices(), QSet<int>{2});
    EXPECT_EQ(view->dragIndices(1), QList<qint64>{1});
}

// An overview made while the tab writes its document (another thread holds it, so the write
// waits) reads no page not read since the pages last changed: it shows them once the write ends.
TEST_F(OrganizerView, AnOverviewMadeDuringAWriteShowsThePagesWhenItEnds)
{
    show("ABC");
    // The view goes before the rotation, so that no overview is there to follow the edit and read
    // the changed pages before the write begins.
    view.reset();
    ASSERT_TRUE(tab->edits().rotatePage(nullptr, 0, 90));
    QTemporaryDir dir;
    auto holder = std::make_unique<testsupport::DocumentLockHolder>(tab->document());
    QFuture<bool> written = tab->writeInBackground(tab->document(), dir.filePath(QStringLiteral("a.pdf")));
    // The view is built and shown while the document is held. Its model has to come out empty
    // rather than wait for pages it cannot read yet.
    makeView();
    EXPECT_TRUE(model().pages().isEmpty());
    EXPECT_TRUE(holder->stillHeld());

    QSignalSpy ended(tab.get(), &DocumentTab::writingDocumentChanged);
    holder.reset();
    ASSERT_TRUE(testsupport::waitForSignals(ended));
    EXPECT_TRUE(written.result());
    EXPECT_EQ(model().pages().size(), 3);
    EXPECT_EQ(view->listModel().rowCount(), 3);
    // A tap after the write shows that the late pages can be used and not only counted.
    view->handleTap(2, Qt::NoModifier);
    EXPECT_EQ(model().selectedIndices(), QSet<int>{2});
}

TEST_F(OrganizerView, ExtractingAPageSavesItAsAPdfOfItsOwn)
{
    show("ABC");
    const QString target = dir.filePath("sida.pdf");
    QString proposed;
    // Stands in for the save dialog: it is given a proposed name and a folder and returns the
    // path, or no value when the user cancels. The folder has to be that of the tab's own file.
    view->setSaveChooser([&](const QString &name, const QString &folder) -> std::optional<QString> {
        proposed = name;
        EXPECT_EQ(folder, dir.path());
        return target;
    });
    // The extraction runs asynchronously, so the file may be read only once it has finished. Index
    // 1 becomes "sida 2" in the proposed name, which counts from 1.
    testsupport::await(view->extractPage(1));
    EXPECT_EQ(proposed, "doc (sida 2).pdf");
    const QByteArray written = tabtest::readFile(target);
    EXPECT_TRUE(testsupport::qpdfCheck(written));
    EXPECT_EQ(platform::PdfDocument::fromData(written).pageCount(), 1);
    EXPECT_EQ(testsupport::popplerText(written, 0).trimmed(), "B");
    EXPECT_FALSE(tab->isModified());
    EXPECT_EQ(texts(), "ABC");
}

TEST_F(OrganizerView, AnExtractionCancelledOrFailingWritesNothing)
{
    show("ABC");
    // No value from the chooser means cancelled. The pattern below matches the names that the view
    // proposes, so it would find a file saved under the default name after all.
    view->setSaveChooser([](const QString &, const QString &) { return std::nullopt; });
    testsupport::await(view->extractPage(0));
    EXPECT_EQ(QDir(dir.path()).entryList({"*(sida*"}).size(), 0);

    QString reported;
    view->setFailureReporter([&](const QString &reason) { reported = reason; });
    // The folder "saknas" is never created, so the write fails, and the reason has to reach the
    // reporter instead of being lost.
    view->setSaveChooser(
        [&](const QString &, const QString &) { return std::optional(dir.filePath("saknas/sida.pdf")); });
    testsupport::await(view->extractPage(0));
    EXPECT_FALSE(reported.isEmpty());
}

TEST_F(OrganizerView, ModelOperationsOverTheToolbarRunThroughThePageEdits)
{
    show("ABC");
    // The field sits on the second page, counted from 1, which is B. When A is deleted it has to
    // move to page 1.
    attachDraft({fieldOn("b", 2)});
    view->handleTap(0, Qt::NoModifier);
    // The rotation keeps page 0 selected, so the deletion that follows acts on A without another
    // tap.
    QTest::mouseClick(bar().button(Button::rotateRight), Qt::LeftButton);
    EXPECT_EQ(tab->document().page(0).rotation(), 90);
    QTest::mouseClick(bar().button(Button::deleteSelection), Qt::LeftButton);
    EXPECT_EQ(texts(), "BC");
    EXPECT_EQ(storedPages(), (std::map<QString, qint64>{{"b", 1}}));
}

namespace {

// Pages filled each with one colour: red, green, blue, then grey.
QByteArray colouredPages(int count)
{
    testsupport::PdfFixture pdf;
    const char *fills[] = {"1 0 0", "0 1 0", "0 0 1"};
    for (int i = 0; i < count; ++i)
        pdf.addPage(QByteArray(i < 3 ? fills[i] : "0.5 0.5 0.5") + " rg 0 0 612 792 re f");
    return pdf.build();
}

QColor centreColour(const QImage &image)
{
    // The image must not be null, so callers wait for the thumbnail first. The middle of the page
    // is clear of blended pixels at the edges.
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

} // namespace

TEST_F(OrganizerView, OnlyCellsOnScreenRenderAndFarImagesAreLetGo)
{
    // Far more pages than fit on the screen, so that rendering all of them, or keeping every
    // image, would show in the counts below.
    openBytes(colouredPages(400));
    makeView();
    const auto visible = grid().visibleRows();
    ASSERT_TRUE(visible);
    // Asks for the visible rows each time, because the same check is used again after scrolling,
    // when other rows are on screen.
    const auto allShown = [&] {
        const auto rows = grid().visibleRows();
        for (int row = rows->first; row <= rows->second; ++row)
            if (grid().thumbnail(row).isNull())
                return false;
        return true;
    };
    // The grid's lines hold as many cells as it counts columns.
    const int columns = grid().columnCount();
    // Row number "columns" is the first cell of the second line: at the left edge, below the top.
    // The cell before it is still on the first line.
    EXPECT_EQ(grid().visualRect(view->listModel().index(columns)).left(), 0);
    EXPECT_GT(grid().visualRect(view->listModel().index(columns)).top(), 0);
    EXPECT_EQ(grid().visualRect(view->listModel().index(columns - 1)).top(), 0);
    ASSERT_TRUE(testsupport::runUntil(allShown));
    // Both ends of the range are visible, hence the + 1. The limit of 60 keeps the test
    // meaningful: if nearly all pages were on screen, nothing would have to be let go.
    const int onScreen = visible->second - visible->first + 1;
    EXPECT_LT(onScreen, 60);
    // The grid may hold images for cells near the screen too, but no more than three screens'
    // worth. Page 399 is far beyond that.
    EXPECT_LE(grid().heldThumbnailCount(), 3 * onScreen);
    EXPECT_TRUE(grid().thumbnail(399).isNull());

    grid().verticalScrollBar()->setValue(grid().verticalScrollBar()->maximum());
    // The jump to the end skips hundreds of cells. Row 0 has to give up its image, and no render
    // may be left waiting for cells that were only passed.
    ASSERT_TRUE(testsupport::runUntil([&] { return grid().visibleRows()->second == 399 && allShown(); }));
    EXPECT_FALSE(grid().thumbnail(399).isNull());
    EXPECT_TRUE(grid().thumbnail(0).isNull());
    EXPECT_LE(grid().heldThumbnailCount(), 3 * onScreen);
    EXPECT_EQ(grid().pendingThumbnailCount(), 0);
}

TEST_F(OrganizerView, RendersOfPagesAsTheyWereAreWithdrawnAndTheCellsDrawnAnew)
{
    openBytes(colouredPages(3));
    makeView();
    // Both images have to be there before the move: the red one to be replaced, and the blue one
    // because the grid is to carry it along to its new cell.
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return !grid().thumbnail(2).isNull() && !grid().thumbnail(0).isNull(); }));
    EXPECT_EQ(centreColour(grid().thumbnail(0)), QColor(Qt::red));

    model().movePages({2}, 0);
    // Whatever was under way shows the old order: withdrawn before anything is drawn.
    EXPECT_EQ(grid().pendingThumbnailCount(), 0);
    // Until its new image arrives a cell shows its page's last one, never another page's.
    EXPECT_EQ(centreColour(grid().thumbnail(0)), QColor(Qt::blue));
    model().rotatePages({0}, 90);
    EXPECT_EQ(grid().pendingThumbnailCount(), 0);
    // The page is upright, 612 by 792, so an image wider than high can only be the one made after
    // the turn. Until it arrives the cell may still show the upright one.
    ASSERT_TRUE(testsupport::runUntil([&] {
        const QImage image = grid().thumbnail(0);
        return !image.isNull() && image.width() > image.height();
    }));
    EXPECT_EQ(centreColour(grid().thumbnail(0)), QColor(Qt::blue));
}

// Each page's image in the overview has the shape the page is shown in (its /Rotate, its own or
// inherited, turning it as the page view does) within the cell's fixed box, and a turned page's
// image takes its new shape.
TEST_F(OrganizerView, EachImageHasItsPagesShapeAsShown)
{
    testsupport::PdfFixture pdf;
    pdf.pagesExtra = "/Rotate 90";
    // The first page has no /Rotate of its own and takes the tree's 90; "/Rotate 0" has to
    // override it. 44 and 45 lie on either side of the rounding to a quarter turn.
    const QByteArray turns[] = {
        "",           "/Rotate 0", "/Rotate 90", "/Rotate 180", "/Rotate 270", "/Rotate -90",
        "/Rotate 44", "/Rotate 45"};
    for (const QByteArray &turn : turns)
        pdf.addPage("0 0 1 rg 0 0 300 842 re f", turn, "[0 0 595 842]");
    openBytes(pdf.build());
    makeView();
    view->resize(900, 1000); // every cell on screen
    const int rows = int(std::size(turns));
    ASSERT_EQ(view->listModel().rowCount(), rows);
    // Compares height by width with the page's size as shown. For 595 by 842 that is about 1.42
    // upright and 0.71 on its side, so a tolerance of 0.02 allows for whole pixels but never mixes
    // up the two.
    const auto shapesFollow = [&] {
        for (int row = 0; row < rows; ++row) {
            const QImage image = grid().thumbnail(row);
            const QSizeF shown = tab->document().pageDisplaySize(row, platform::PdfBox::Crop);
            if (image.isNull() ||
                std::abs(double(image.height()) / image.width() - shown.height() / shown.width()) > 0.02)
                return false;
        }
        return true;
    };
    ASSERT_TRUE(testsupport::runUntil(shapesFollow));
    const auto landscape = [&](int row) {
        const QImage image = grid().thumbnail(row);
        return image.width() > image.height();
    };
    // True means wider than high, which follows from a quarter turn to 90 or 270: the inherited
    // 90, 90 itself, 270, -90 and 45 rounded up. 0, 180 and 44 leave the page upright.
    const bool expected[] = {true, false, true, false, true, true, false, true};
    for (int row = 0; row < rows; ++row) {
        EXPECT_EQ(landscape(row), expected[row]) << row;
        // The geometry used for the page view has to agree with the thumbnail, not just with the
        // expected table.
        const QSizeF canvas = platform::PageGeometry::of(tab->document().page(row)).size;
        EXPECT_EQ(canvas.width() > canvas.height(), expected[row]) << row;
    }

    // One inherited turn, one of 0 and one of 45. A further quarter turn flips the shape of these
    // three, and the other five must keep theirs.
    model().rotatePages({0, 1, 7}, 90);
    ASSERT_TRUE(testsupport::runUntil(shapesFollow));
    for (int row = 0; row < rows; ++row)
        EXPECT_EQ(landscape(row), row == 0 || row == 1 || row == 7 ? !expected[row] : expected[row]) << row;
}

// Pages cut out of one sheet by their crop boxes each show their own part in the overview, in the
// shape the page view shows them.
TEST_F(OrganizerView, ACroppedPagesImageShowsItsCropBoxAsShown)
{
    openBytes(testsupport::croppedHalvesPdf());
    makeView();
    view->resize(900, 1000); // every cell on screen
    const std::vector<testsupport::CroppedHalf> halves = testsupport::croppedHalves();
    const int rows = int(halves.size());
    ASSERT_EQ(view->listModel().rowCount(), rows);
    // Only waits for images to exist. Their shape and colour are checked afterwards, so that a
    // wrong one gives a clear failure and not a timeout.
    ASSERT_TRUE(testsupport::runUntil([&] {
        for (int row = 0; row < rows; ++row)
            if (grid().thumbnail(row).isNull())
                return false;
        return true;
    }));
    for (int row = 0; row < rows; ++row) {
        SCOPED_TRACE(row);
        const QImage image = grid().thumbnail(row);
        // The longer side is taken as given and the shorter one worked out from the canvas, so
        // that rounding to whole pixels costs at most one.
        const QSizeF canvas = platform::PageGeometry::of(tab->document().page(row)).size;
        // Its shape, to a pixel.
        if (canvas.width() < canvas.height())
            EXPECT_NEAR(image.width(), image.height() * canvas.width() / canvas.height(), 1.0);
        else
            EXPECT_NEAR(image.height(), image.width() * canvas.height() / canvas.width(), 1.0);
        // An image of the whole sheet would show both halves' colours. More than nine tenths of
        // its own and next to nothing of the other means that the crop box was followed.
        EXPECT_GT(testsupport::shareOf(image, halves[size_t(row)].colour), 0.9);
        EXPECT_LT(testsupport::shareOf(image, testsupport::otherHalf(halves[size_t(row)].colour)), 0.01);
    }
}

// However narrow the column, the toolbar keeps every text whole and every control inside it: its
// groups wrap onto further lines, a wide column holds them on one line, and a divider never
// starts or ends a line.
TEST(OrganizerToolBar, NarrowWidthsWrapTheGroupsAndKeepEveryTextWhole)
{
    QWidget holder;
    auto *layout = new QVBoxLayout(&holder);
    layout->setContentsMargins(0, 0, 0, 0);
    // The holder owns the toolbar as its parent and deletes it, so the reference is valid as long
    // as the holder lives.
    auto &bar = *new PageOrganizerToolBar(&holder);
    layout->addWidget(&bar);
    // The stretch takes the spare height, so the toolbar gets the height it asks for and not all
    // 300 pixels.
    layout->addStretch(1);
    holder.show();
    // Controls sit inside group widgets, so their position is mapped to the toolbar before it is
    // compared with its rectangle. The width must reach the size hint, below which a text would be
    // cut.
    const auto whole = [&](QWidget *widget) {
        const QRect inBar(widget->mapTo(&bar, QPoint()), widget->size());
        return widget->width() >= widget->sizeHint().width() && bar.rect().contains(inBar);
    };
    struct Case {
        int width;
        std::optional<QString> lock;
    };
    for (const Case &c : {Case{900, std::nullopt}, Case{400, std::nullopt}, Case{260, std::nullopt},
                          Case{900, QStringLiteral("Dokumentet är signerat")},
                          Case{400, QStringLiteral("Dokumentet är signerat")}}) {
        SCOPED_TRACE(c.width);
        // One selected page of twelve, so that the selection label is shown and measured too.
        bar.setState(12, 1, c.lock);
        holder.resize(c.width, 300);
        // The wrapping follows from layout and resize events, so these have to be handled before
        // lines and positions are read.
        QApplication::processEvents();
        // Only a width of 900 holds everything on one line, and it has to do so with the lock text
        // as well; 400 and 260 have to wrap.
        EXPECT_EQ(bar.lineCount() == 1, c.width == 900);
        EXPECT_GE(bar.height(), bar.sizeHint().height());
        QList<QWidget *> controls{bar.countLabel(), bar.selectionLabel(), bar.selectAllButton(),
                                  bar.selectNoneButton()};
        if (c.lock)
            controls << bar.lockLabel();
        for (Button button : {Button::rotateLeft, Button::rotateRight, Button::copy, Button::paste,
                              Button::blankPage, Button::deleteSelection})
            controls << bar.button(button);
        for (QWidget *control : controls) {
            EXPECT_TRUE(control->isVisible());
            EXPECT_TRUE(whole(control))
                << control->objectName().toStdString() << control->accessibleName().toStdString();
        }
        for (QFrame *divider : bar.findChildren<QFrame *>()) {
            // QLabel is a QFrame too, so the search also finds the labels; the frame shape picks
            // out the dividers. Hidden dividers take no place on a line and are passed over.
            if (!divider->isVisible() || divider->frameShape() != QFrame::VLine)
                continue;
            const QRect at(divider->mapTo(&bar, QPoint()), divider->size());
            // A divider that begins or ends a line would lie within 17 pixels of the toolbar's
            // edge, so a visible one has to keep farther in on both sides.
            EXPECT_GT(at.left(), 17) << "a divider starts a line";
            EXPECT_LT(at.right(), bar.width() - 17)
                << "a divider ends a line " << at.x() << "," << at.y() << " lines " << bar.lineCount()
                << " w " << divider->parentWidget()->width() << " px " << divider->parentWidget()->x()
                << " sh " << divider->parentWidget()->sizeHint().width();
        }
    }
    EXPECT_EQ(bar.countLabel()->text(), "12 sidor");
    EXPECT_EQ(bar.selectionLabel()->text(), "· 1 markerade");
}

// The page count reads in the singular for one page, in the plural for none or several.
TEST(OrganizerToolBar, ThePageCountReadsInTheSingularForOnePage)
{
    PageOrganizerToolBar bar;
    // 0 takes the plural, and 21 is there to show that the whole number decides and not its last
    // digit.
    for (const auto &[pages, text] : {std::pair{1, "1 sida"}, std::pair{0, "0 sidor"},
                                      std::pair{2, "2 sidor"}, std::pair{21, "21 sidor"}}) {
        bar.setState(pages, 0, std::nullopt);
        EXPECT_EQ(bar.countLabel()->text(), QString::fromUtf8(text));
    }
}
