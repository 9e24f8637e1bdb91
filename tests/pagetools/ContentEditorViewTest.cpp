/*
 * Drives the content editor panel the way a user does, with clicks, keys and the clipboard on a
 * shown ContentEditorView. The load button fetches the lines of the tab's current page, each line
 * becomes a row, a click on a row opens its field, and apply changes the line in the tab's
 * document, after which the tab's file is written in the background. So there are two ends to wait
 * for: viewModel().isWorking() for the change in memory, and isWriting() or isModified() for the
 * file. Widgets are looked up by object name, which ties these tests to the names set in the
 * panel. Other tests cover what drops the rows and what disables the controls.
 */
#include "pagetools/ContentEditorView.h"
#include "EditorTestSupport.h"
#include "document/DocumentEdits.h"
#include "pagetools/ContentEditorViewModel.h"
#include "pagetools/TextLineEditRow.h"
#include "support/DocumentLockHolder.h"
#include "support/WaitLimit.h"
#include "widgets/ElidedLabel.h"
#include "widgets/WrappingTextField.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFuture>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoCommand>
#include <QUndoStack>

#include <gtest/gtest.h>

using editortest::linesOf;
using editortest::linesPdf;
using editortest::TabOnFile;
using editortest::textsOf;
using editortest::waitUntil;

namespace {

// Index 1, with three lines, serves most tests; index 2 is the page without text, and indexes from
// 3 up do not exist.
const QList<QStringList> kPages = {{"Forsta sidan"}, {"Rubrik", "Andra raden", "Sista raden"}, {}};

// A tab on a real file with the panel shown over it. The file is made in the constructor and the
// view only in SetUp(), so a derived fixture can choose other PDF bytes and still get the same
// panel.
class ContentEditorViewTest : public ::testing::Test {
protected:
    // The default argument lets TEST_F construct the fixture without arguments, while SignedTab
    // passes bytes of its own.
    explicit ContentEditorViewTest(const QByteArray &pdf = linesPdf(kPages)) : file(pdf) {}

    void SetUp() override { makeView(*file.tab); }

    void makeView(DocumentTab &tab)
    {
        view = std::make_unique<ContentEditorView>(tab);
        view->resize(300, 600);
        view->show();
    }

    QPushButton *loadButton() const { return view->findChild<QPushButton *>(QStringLiteral("loadLines")); }
    // isVisibleTo() asks whether the widget would show along with the view, so the answer does not
    // depend on the window system having put the window on screen. The name must belong to a child
    // of the view, as the lookup is used without a null check.
    bool shown(const char *name) const
    {
        return view->findChild<QWidget *>(QString::fromLatin1(name))->isVisibleTo(view.get());
    }
    // Gives an empty string while the error box is hidden, so text left in a hidden label is not
    // taken for a current error.
    QString errorText() const
    {
        return shown("error") ? view->findChild<QWidget *>(QStringLiteral("error"))
                                    ->findChild<QLabel *>(QStringLiteral("message"))
                                    ->text()
                              : QString();
    }

    // The rows on screen, in order.
    std::vector<TextLineEditRow *> rows() const
    {
        // Rows dropped with deleteLater() remain children until their deferred delete is handled.
        // Handling it now leaves the current ones, but it also means that a row pointer from
        // before the list changed may dangle, so fetch rows again by index after anything that
        // rebuilds them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        std::vector<TextLineEditRow *> found;
        for (TextLineEditRow *row : view->findChildren<TextLineEditRow *>())
            if (row->isVisibleTo(view.get()))
                found.push_back(row);
        return found;
    }
    QStringList rowTexts() const
    {
        QStringList texts;
        for (TextLineEditRow *row : rows())
            texts << row->findChild<ElidedLabel *>(QStringLiteral("lineText"))->text();
        return texts;
    }
    // at() throws on an index past the end, so a missing row stops the test with an exception
    // instead of reading stray memory.
    TextLineEditRow *row(int index) const { return rows().at(index); }
    WrappingTextField *field(TextLineEditRow *row) const
    {
        return row->findChild<WrappingTextField *>(QStringLiteral("newText"));
    }
    QPushButton *applyButton(TextLineEditRow *row) const
    {
        return row->findChild<QPushButton *>(QStringLiteral("apply"));
    }

    // The panel loads whatever page the tab is on, so the index is set on the tab first; it may be
    // one the document lacks, as with 7 or 9 below. A failed ASSERT leaves only this helper, not
    // the test that called it. If the button is disabled the click does nothing and the wait ends
    // at once.
    void loadPage(int index)
    {
        file.tab->setCurrentPageIndex(index);
        QTest::mouseClick(loadButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !view->viewModel().isWorking(); }));
    }
    void clickRow(int index)
    {
        QTest::mouseClick(row(index)->findChild<QPushButton *>(QStringLiteral("lineButton")), Qt::LeftButton);
    }
    void type(TextLineEditRow *row, const QString &text)
    {
        WrappingTextField *edit = field(row);
        // Select and Backspace come first because keyClicks() with an empty text presses no key:
        // type(row, "") must still leave the field empty.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }

    // Declared before the view, and so destroyed after it: the view refers to the tab that this
    // object owns.
    TabOnFile file;
    std::unique_ptr<ContentEditorView> view;
};

// The same panel over a one-line PDF for which the tab reports a lock reason.
class SignedTab : public ContentEditorViewTest {
protected:
    SignedTab() : ContentEditorViewTest(tabtest::textPdf({"Signerad rad"}, true)) {}
};

} // namespace

TEST_F(ContentEditorViewTest, TheLoadButtonNamesTheCurrentPageAndFollowsIt)
{
    EXPECT_EQ(loadButton()->text(), QStringLiteral("Hämta textrader från sida 1"));
    // Page indexes count from 0 and the label from 1, so index 2 reads "sida 3".
    file.tab->setCurrentPageIndex(2);
    EXPECT_EQ(loadButton()->text(), QStringLiteral("Hämta textrader från sida 3"));
    EXPECT_TRUE(loadButton()->isEnabled());
    EXPECT_FALSE(shown("working"));
    EXPECT_FALSE(shown("success"));
    EXPECT_FALSE(shown("hint"));
    EXPECT_FALSE(shown("error"));
}

TEST_F(ContentEditorViewTest, LoadingShowsTheLinesOfTheCurrentPageInOrder)
{
    file.tab->setCurrentPageIndex(1);
    QTest::mouseClick(loadButton(), Qt::LeftButton);
    // The load has been asked for but has not run, as the event loop has not turned since the
    // click. That makes the busy state visible here: indicator on, button off.
    EXPECT_TRUE(view->viewModel().isWorking());
    EXPECT_TRUE(shown("working"));
    EXPECT_FALSE(loadButton()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return !view->viewModel().isWorking(); }));

    EXPECT_FALSE(shown("working"));
    EXPECT_TRUE(loadButton()->isEnabled());
    EXPECT_TRUE(shown("hint"));
    EXPECT_EQ(rowTexts(), (QStringList{"Rubrik", "Andra raden", "Sista raden"}));
    // Loading selects nothing; a line is chosen by a click.
    EXPECT_FALSE(view->selectedLine());
    EXPECT_FALSE(shown("error"));
}

TEST_F(ContentEditorViewTest, APageWithoutTextShowsNoRowsAndNoError)
{
    loadPage(2);
    EXPECT_TRUE(rows().empty());
    EXPECT_FALSE(shown("hint"));
    EXPECT_FALSE(shown("error"));
}

TEST_F(ContentEditorViewTest, APageTheDocumentDoesNotHaveShowsTheErrorAndNoRows)
{
    // Fills the list first, so that finding it empty at the end says more than that it never had
    // rows.
    loadPage(1);
    loadPage(7);
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(errorText(), QStringLiteral("MuPDF error: Could not open PDF page at index 7"));
}

TEST_F(ContentEditorViewTest, ClickingARowPutsItsTextInTheFieldAndAnotherRowTakesOver)
{
    loadPage(1);
    clickRow(1);
    ASSERT_TRUE(view->selectedLine());
    EXPECT_EQ(view->selectedLine()->text, QStringLiteral("Andra raden"));
    EXPECT_TRUE(field(row(1))->isVisibleTo(view.get()));
    EXPECT_EQ(field(row(1))->text(), QStringLiteral("Andra raden"));
    EXPECT_EQ(field(row(1))->placeholderText(), QStringLiteral("Ny text…"));
    // One row is open at a time: the fields of the others stay hidden, and the next click moves
    // the open field along with the selection.
    EXPECT_FALSE(field(row(0))->isVisibleTo(view.get()));

    clickRow(2);
    EXPECT_EQ(view->selectedLine()->text, QStringLiteral("Sista raden"));
    EXPECT_EQ(view->editingText(), QStringLiteral("Sista raden"));
    EXPECT_FALSE(field(row(1))->isVisibleTo(view.get()));
    EXPECT_TRUE(field(row(2))->isVisibleTo(view.get()));

    // Cancel clears the selection and the edited text but leaves the list alone, so the three rows
    // need no new load.
    QTest::mouseClick(row(2)->findChild<QPushButton *>(QStringLiteral("cancel")), Qt::LeftButton);
    EXPECT_FALSE(view->selectedLine());
    EXPECT_TRUE(view->editingText().isEmpty());
    EXPECT_EQ(rows().size(), 3u);
}

// A line longer than the panel is wide shows whole in the field, from its start: the field takes
// the row's width and wraps; Return and pasted line breaks add no break to it.
TEST(ContentEditorViewLongLine, TheFieldShowsTheWholeLineFromItsStart)
{
    // Must be wider than the 300 pixels given to the panel below, or neither the cut in the list
    // nor the wrapping in the field would be put to the test.
    const QString longLine = QStringLiteral("Den har raden ar sa lang att den inte ryms pa en rad i panelen");
    TabOnFile file(linesPdf({{longLine, "Kort"}}));
    ContentEditorView view(*file.tab);
    view.resize(300, 600);
    view.show();
    QTest::mouseClick(view.findChild<QPushButton *>(QStringLiteral("loadLines")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !view.viewModel().isWorking(); }));
    TextLineEditRow *row = view.findChildren<TextLineEditRow *>().at(0);
    ASSERT_EQ(row->line().text, longLine);
    // In the list the line is cut with "…", not clipped mid-letter; the short one shows whole.
    auto *listed = row->findChild<ElidedLabel *>(QStringLiteral("lineText"));
    EXPECT_TRUE(listed->shownText().endsWith(QChar(0x2026))) << listed->shownText().toStdString();
    EXPECT_EQ(listed->toolTip(), longLine);
    EXPECT_FALSE(view.findChildren<TextLineEditRow *>()
                     .at(1)
                     ->findChild<ElidedLabel *>(QStringLiteral("lineText"))
                     ->isElided());
    QTest::mouseClick(row->findChild<QPushButton *>(QStringLiteral("lineButton")), Qt::LeftButton);
    auto *field = row->findChild<WrappingTextField *>(QStringLiteral("newText"));
    auto *apply = row->findChild<QPushButton *>(QStringLiteral("apply"));
    // The panel lays the grown field out on its next layout pass.
    ASSERT_TRUE(waitUntil([&] {
        // Both positions are in the row's coordinates: the button's top must be at or below the
        // field's lower edge. A field at y 30 that has grown to a height of 40 needs the button at
        // 70 or more; until the layout has run, the button still overlaps it.
        return field->isVisible() &&
               apply->mapTo(row, QPoint()).y() >= field->mapTo(row, QPoint()).y() + field->height();
    }));
    EXPECT_EQ(field->text(), longLine);
    // With the cursor at the start, the field has no reason to scroll the beginning of the line
    // out of view.
    EXPECT_EQ(field->textCursor().position(), 0);
    EXPECT_GE(field->width(), row->width() - 2);
    // Room for at least two text lines, which shows that the field grew with the wrapped text.
    EXPECT_GE(field->height(), 2 * field->fontMetrics().lineSpacing());
    EXPECT_EQ(field->verticalScrollBar()->maximum(), 0); // nothing hidden above or below

    // Moves to the end and drops any selection; otherwise the paste would replace the line instead
    // of adding to it.
    QTest::keyClick(field, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Return);
    // The line break in the middle must come out as a space, so " ett\ntva" adds " ett tva".
    // Return before it must have added nothing, or the comparison fails.
    QApplication::clipboard()->setText(QStringLiteral(" ett\ntva"));
    field->paste();
    EXPECT_EQ(view.editingText(), longLine + QStringLiteral(" ett tva"));
}

TEST_F(ContentEditorViewTest, OnlyAnEmptyTextDisablesApplyAndReturnDoesNotApply)
{
    loadPage(1);
    clickRow(0);
    struct Case {
        QString text;
        bool enabled;
    };
    // Only the empty text turns the button off. Three spaces count as text and can be applied.
    // "Ny" comes last so that the Return below meets a row that could be applied.
    for (const Case &c : {Case{"", false}, Case{"   ", true}, Case{"Ny", true}}) {
        type(row(0), c.text);
        EXPECT_EQ(view->editingText(), c.text);
        EXPECT_EQ(applyButton(row(0))->isEnabled(), c.enabled) << c.text.toStdString();
    }
    QTest::keyClick(field(row(0)), Qt::Key_Return);
    EXPECT_FALSE(view->viewModel().isWorking());
    // Gives an apply that Return might have queued the chance to run before the tab is found
    // unmodified.
    QCoreApplication::processEvents();
    EXPECT_FALSE(file.tab->isModified());
}

TEST_F(ContentEditorViewTest, ApplyingReplacesTheLineInTheTabAndItsFile)
{
    loadPage(1);
    clickRow(1);
    type(row(1), QStringLiteral("Ny mittrad"));
    // Records the state at each change, so that the order can be checked and not just the end: the
    // tab turns unsaved by the edit and saved by the write, {true, false}.
    std::vector<bool> modified;
    QObject::connect(file.tab.get(), &DocumentTab::modifiedChanged,
                     [&] { modified.push_back(file.tab->isModified()); });
    QTest::mouseClick(applyButton(row(1)), Qt::LeftButton);
    EXPECT_TRUE(view->viewModel().isWorking());
    EXPECT_TRUE(shown("working"));
    EXPECT_FALSE(applyButton(row(1))->isEnabled());
    EXPECT_FALSE(loadButton()->isEnabled());
    // The change in memory ends first and the write of the file follows, hence one wait for each.
    ASSERT_TRUE(waitUntil([&] { return !view->viewModel().isWorking(); }));
    // The confirmation comes once the file is written.
    ASSERT_TRUE(waitUntil([&] { return !view->isWriting(); }));

    const QStringList expected{"Rubrik", "Ny mittrad", "Sista raden"};
    EXPECT_EQ(textsOf(linesOf(file.tab->document(), 1)), expected);
    ASSERT_FALSE(modified.empty());
    EXPECT_TRUE(modified.front());
    // The rows show the new text without another load.
    EXPECT_EQ(rowTexts(), expected);
    EXPECT_FALSE(view->selectedLine());
    EXPECT_TRUE(view->editingText().isEmpty());
    EXPECT_TRUE(shown("success"));
    EXPECT_EQ(view->lastSuccessMessage(), QStringLiteral("Texten är ändrad."));
    EXPECT_FALSE(shown("error"));

    // Saved to the file in the background, which clears the unsaved mark.
    ASSERT_TRUE(waitUntil([&] { return !file.tab->isModified(); }));
    EXPECT_EQ(modified, (std::vector<bool>{true, false}));
    EXPECT_EQ(textsOf(linesOf(file.fileBytes(), 1)), expected);
    EXPECT_EQ(textsOf(linesOf(file.fileBytes(), 0)), QStringList{"Forsta sidan"});

    // The applied row has a new identity; it can be picked and replaced again.
    clickRow(1);
    EXPECT_EQ(view->editingText(), QStringLiteral("Ny mittrad"));
    type(row(1), QStringLiteral("Tredje"));
    QTest::mouseClick(applyButton(row(1)), Qt::LeftButton);
    // The old confirmation goes as soon as the next apply is clicked, before its work has run.
    EXPECT_FALSE(view->lastSuccessMessage());
    ASSERT_TRUE(waitUntil([&] { return !view->viewModel().isWorking(); }));
    EXPECT_EQ(textsOf(linesOf(file.tab->document(), 1)), (QStringList{"Rubrik", "Tredje", "Sista raden"}));
}

// The line changes in the tab's document itself: it stays the same document, page handles and
// undo steps taken before stay valid, and nothing asks the views to start over.
TEST_F(ContentEditorViewTest, ApplyingKeepsTheTabsDocumentPagesAndUndoSteps)
{
    const platform::PdfDocument before = file.tab->document();
    const platform::PdfPage page = before.page(1);
    // An empty step that stands for earlier work. Count and index must both still be 1 afterwards:
    // the replacement neither clears the stack nor adds a step of its own.
    file.tab->undoStack().push(new QUndoCommand(QStringLiteral("tidigare")));
    QSignalSpy documentChanged(file.tab.get(), &DocumentTab::documentChanged);
    loadPage(1);
    clickRow(2);
    type(row(2), QStringLiteral("Ny sista rad"));
    QTest::mouseClick(applyButton(row(2)), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !view->viewModel().isWorking(); }));

    EXPECT_TRUE(file.tab->document().isSameDocument(before));
    EXPECT_EQ(documentChanged.count(), 0);
    EXPECT_EQ(textsOf(CorePDFDocument::extractTextLines(page)),
              (QStringList{"Rubrik", "Andra raden", "Ny sista rad"}));
    EXPECT_EQ(file.tab->undoStack().count(), 1);
    EXPECT_EQ(file.tab->undoStack().index(), 1);
    // The page revision is what tells of the edit here, as documentChanged stays silent.
    EXPECT_EQ(file.tab->pageRevision(), 1);
    ASSERT_TRUE(waitUntil([&] { return !file.tab->isModified(); }));
    // Read only after the unsaved mark has gone, when the background write is done, so that qpdf
    // gets the finished file.
    EXPECT_TRUE(testsupport::qpdfCheck(file.fileBytes()));
    file.tab->undoStack().undo();
    EXPECT_EQ(file.tab->undoStack().index(), 0);
}

TEST_F(ContentEditorViewTest, AFailedApplyKeepsTheRowAndShowsTheError)
{
    loadPage(1);
    clickRow(0);
    type(row(0), QStringLiteral("Ny rubrik"));
    // The page goes away behind the editor's back: the engine refuses the index.
    platform::PdfDocument shared = file.tab->document();
    // The handle shares the tab's document, so this takes pages from under the panel without going
    // through the tab's edits, and the rows stay. The first call removes the page with the rows,
    // the second the empty page that slid into index 1. One page is left, and index 1 no longer
    // exists.
    shared.removePage(1);
    shared.removePage(1);
    QTest::mouseClick(applyButton(row(0)), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !view->viewModel().isWorking(); }));

    EXPECT_EQ(errorText(), QStringLiteral("MuPDF error: Invalid page index: 1"));
    ASSERT_TRUE(view->selectedLine());
    EXPECT_EQ(view->selectedLine()->text, QStringLiteral("Rubrik"));
    EXPECT_EQ(field(row(0))->text(), QStringLiteral("Ny rubrik"));
    EXPECT_FALSE(shown("success"));
    // The failed apply does not mark the tab as changed, and so no write follows: the file still
    // has the bytes it began with.
    EXPECT_FALSE(file.tab->isModified());
    EXPECT_EQ(file.fileBytes(), linesPdf(kPages));
}

TEST_F(ContentEditorViewTest, ChangingThePageDropsTheLinesButKeepsTheMessages)
{
    loadPage(1);
    clickRow(0);
    type(row(0), QStringLiteral("Ny rubrik"));
    QTest::mouseClick(applyButton(row(0)), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !view->viewModel().isWorking() && !view->isWriting(); }));
    ASSERT_TRUE(shown("success"));
    // Lines load again once the file is written.
    ASSERT_TRUE(waitUntil([&] { return !file.tab->isWritingDocument(); }));
    // Picks a row again, so that the page change has a selection and an edited text to clear.
    clickRow(1);

    file.tab->setCurrentPageIndex(0);
    EXPECT_TRUE(rows().empty());
    EXPECT_FALSE(view->selectedLine());
    EXPECT_TRUE(view->editingText().isEmpty());
    EXPECT_TRUE(shown("success"));

    // The confirmation goes when the next load completes; an error stays across a page change.
    loadPage(9);
    EXPECT_FALSE(shown("success"));
    ASSERT_TRUE(shown("error"));
    file.tab->setCurrentPageIndex(1);
    EXPECT_TRUE(shown("error"));
}

TEST_F(ContentEditorViewTest, AnotherDocumentInTheTabDropsTheLines)
{
    loadPage(1);
    // The new document also has a page at index 1, so the rows are dropped because the document is
    // another one, not because their page is missing.
    file.tab->setDocument(platform::PdfDocument::fromData(linesPdf({{"Annan"}, {"Annan sida"}})));
    EXPECT_TRUE(rows().empty());

    loadPage(1);
    // Same document this time, but its pages change places: the rows were read from a page that
    // now has another index, so they go too.
    file.tab->edits().movePage(nullptr, 0, 1);
    EXPECT_TRUE(rows().empty());
}

TEST(ContentEditorViewWithoutFile, CannotLoad)
{
    // The nullopt is the missing file; the document itself has text that could be read, yet the
    // load button stays off.
    DocumentTab tab(platform::PdfDocument::fromData(linesPdf(kPages)), std::nullopt);
    ContentEditorView view(tab);
    EXPECT_EQ(view.tab(), &tab);
    EXPECT_FALSE(view.findChild<QPushButton *>(QStringLiteral("loadLines"))->isEnabled());
}

TEST_F(SignedTab, EveryControlIsDisabled)
{
    ASSERT_TRUE(file.tab->lockReason());
    EXPECT_FALSE(loadButton()->isEnabled());
    // A click on a disabled button is ignored, so no work may start, neither at once nor on the
    // next turn of the loop.
    QTest::mouseClick(loadButton(), Qt::LeftButton);
    EXPECT_FALSE(view->viewModel().isWorking());
    QCoreApplication::processEvents();
    EXPECT_TRUE(rows().empty());
    // No text of the lock in the panel.
    for (QLabel *label : view->findChildren<QLabel *>())
        EXPECT_FALSE(label->text().contains(QStringLiteral("Låst")));
}

TEST_F(ContentEditorViewTest, UploadingTheDraftLocksThePanelAndKeepsItsLines)
{
    loadPage(1);
    clickRow(0);
    // Locks the tab while a row is open for editing. The rows must stay readable, with the load,
    // apply and line buttons switched off.
    file.tab->setDraft(
        DraftDocument::create(QStringLiteral("Avtal"), QStringLiteral("srv-1"), "DRAFT", std::nullopt));
    ASSERT_TRUE(file.tab->lockReason());

    EXPECT_EQ(rowTexts(), (QStringList{"Rubrik", "Andra raden", "Sista raden"}));
    EXPECT_FALSE(loadButton()->isEnabled());
    EXPECT_FALSE(applyButton(row(0))->isEnabled());
    EXPECT_FALSE(row(1)->findChild<QPushButton *>(QStringLiteral("lineButton"))->isEnabled());
    QTest::mouseClick(applyButton(row(0)), Qt::LeftButton);
    EXPECT_FALSE(view->viewModel().isWorking());
    EXPECT_FALSE(file.tab->isModified());
}

// A write that starts after the load was asked for but before it ran (in the same turn of the event
// loop): the load waits for the write instead of the document's lock, and then reads the page.
TEST_F(ContentEditorViewTest, ALoadAskedForJustBeforeAWriteWaitsForItWithoutBlocking)
{
    file.tab->setCurrentPageIndex(1);
    QTest::mouseClick(loadButton(), Qt::LeftButton);
    ASSERT_TRUE(view->viewModel().isWorking());
    QTemporaryDir dir;
    // Taken after the load was asked for and before the write starts. The write needs the same
    // lock, so it cannot end until the holder is reset, and the test decides when that is.
    auto holder = std::make_unique<testsupport::DocumentLockHolder>(file.tab->document());
    QFuture<bool> written =
        file.tab->writeInBackground(file.tab->document(), dir.filePath(QStringLiteral("a.pdf")));

    // This is the turn in which the load would have run. That it returns with the lock still held
    // shows that the load did not sit waiting for the lock on this thread; it is still pending and
    // no rows have come.
    QCoreApplication::processEvents();
    EXPECT_TRUE(holder->stillHeld());
    EXPECT_TRUE(view->viewModel().isWorking());
    EXPECT_TRUE(rowTexts().isEmpty());

    // Lets the write finish, which in turn lets the load go ahead.
    holder.reset();
    ASSERT_TRUE(waitUntil([&] { return !view->viewModel().isWorking(); }));
    EXPECT_TRUE(written.result());
    EXPECT_EQ(rowTexts(), (QStringList{"Rubrik", "Andra raden", "Sista raden"}));
}

// While the tab writes its document (another thread holds it, so the write waits) the lines can be
// neither loaded nor replaced, and clicks on their buttons return at once; both come back when
// the write ends.
TEST_F(ContentEditorViewTest, WhileTheTabWritesItsDocumentNothingIsLoadedOrReplaced)
{
    loadPage(1);
    clickRow(0);
    // Typed before the write starts, to show at the end that the text outlives it and can be
    // applied without being typed again.
    type(row(0), QStringLiteral("Ny rubrik"));
    QTemporaryDir dir;
    auto holder = std::make_unique<testsupport::DocumentLockHolder>(file.tab->document());
    QFuture<bool> written =
        file.tab->writeInBackground(file.tab->document(), dir.filePath(QStringLiteral("a.pdf")));

    EXPECT_FALSE(loadButton()->isEnabled());
    EXPECT_FALSE(applyButton(row(0))->isEnabled());
    // Both clicks land on disabled buttons. One that got through would start work against a
    // document whose lock is held elsewhere.
    QTest::mouseClick(applyButton(row(0)), Qt::LeftButton);
    QTest::mouseClick(loadButton(), Qt::LeftButton);
    EXPECT_FALSE(view->viewModel().isWorking());
    EXPECT_TRUE(holder->stillHeld());

    // Created once the write is under way, so the signal it catches is the one for the end and not
    // the one for the start.
    QSignalSpy ended(file.tab.get(), &DocumentTab::writingDocumentChanged);
    holder.reset();
    ASSERT_TRUE(testsupport::waitForSignals(ended));
    EXPECT_TRUE(written.result());
    EXPECT_TRUE(loadButton()->isEnabled());
    ASSERT_TRUE(applyButton(row(0))->isEnabled());
    QTest::mouseClick(applyButton(row(0)), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !view->viewModel().isWorking(); }));
    EXPECT_EQ(textsOf(linesOf(file.tab->document(), 1)),
              (QStringList{"Ny rubrik", "Andra raden", "Sista raden"}));
}

// Picking a line puts the keyboard in its field, its text selected: what the user types next
// replaces it there.
TEST_F(ContentEditorViewTest, APickedLinesFieldTakesTheKeyboard)
{
    // Keyboard focus is given only in an active window, so the view has to become one before
    // hasFocus() can mean anything.
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get(), testsupport::kWaitLimitMs));
    loadPage(1);
    // Two rows in turn, so that the focus must also move from one open field to the next.
    for (const int index : {1, 2}) {
        clickRow(index);
        ASSERT_TRUE(waitUntil([&] { return field(row(index))->hasFocus(); }));
        EXPECT_EQ(field(row(index))->textCursor().selectedText(), index == 1 ? "Andra raden" : "Sista raden");
        // The keys go to whichever widget has the focus rather than to the field by name, so the
        // text lands in the line only if the focus is right. As the whole line is selected, "ca"
        // replaces it instead of being added.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ca"));
        EXPECT_EQ(view->editingText(), QStringLiteral("ca"));
    }
}

// A replacement whose file cannot be written says so in the save's own words, with no
// confirmation, and the tab stays unsaved: a folder that refuses the user (or, for the superuser,
// whom no folder's mode refuses, a folder gone).
TEST_F(ContentEditorViewTest, AReplacementWhoseFileIsNotWrittenSaysWhyAndStaysUnsaved)
{
    const QString folder = file.dir.path();
    // Without write permission on the folder no new file can be created in it, though files
    // already there can still be read.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
    QFile probe(folder + QStringLiteral("/prov"));
    // Finds out by trying whether the mode holds this user back; the superuser can create the file
    // regardless. The answer picks both the way the save is made to fail and the message expected.
    const bool refused = !probe.open(QIODevice::WriteOnly);
    probe.remove();
    const QString moved = folder + QStringLiteral("-borta");
    if (!refused) {
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ASSERT_TRUE(QDir().rename(folder, moved));
    }
    // Puts the folder back when the test ends, also when an ASSERT returns early, so that the
    // temporary directory is again in place and writable for its own removal.
    struct Restore {
        QString folder, moved;
        bool refused;
        ~Restore()
        {
            if (refused)
                QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            else
                QDir().rename(moved, folder);
        }
    } restore{folder, moved, refused};

    // Loading and replacing work on the document already open in the tab, so the folder's state
    // first matters when the file is written.
    loadPage(1);
    clickRow(1);
    type(row(1), QStringLiteral("Ny mittrad"));
    QTest::mouseClick(applyButton(row(1)), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !view->viewModel().isWorking() && !view->isWriting(); }));

    const QString reason = refused ? QStringLiteral("Du har inte behörighet att spara i mappen.")
                                   : QStringLiteral("Mappen finns inte.");
    // The message has two parts: the file's name with the failure, and then the reason, which
    // depends on which of the two ways was used.
    EXPECT_EQ(view->writeFailure(), QStringLiteral("”doc.pdf” kunde inte sparas. ") + reason);
    EXPECT_EQ(errorText(), view->writeFailure().value_or(QString()));
    EXPECT_FALSE(view->lastSuccessMessage());
    EXPECT_FALSE(shown("success"));
    EXPECT_TRUE(file.tab->isModified());
    // The line is changed in the tab all the same, ready to be saved elsewhere.
    EXPECT_EQ(textsOf(linesOf(file.tab->document(), 1)),
              (QStringList{"Rubrik", "Ny mittrad", "Sista raden"}));

    // Loading the lines again starts over: no failure shown.
    loadPage(1);
    EXPECT_FALSE(view->writeFailure());
    EXPECT_FALSE(shown("error"));
}
