// The comment popover as the canvas opens it: its three states, the placeholder, the keys, a
// click elsewhere, and what each way out does to the document.
#include "ToolCanvas.h"
#include "annotations/NewAnnotation.h"
#include "canvas/StickyNoteViewController.h"
#include "document/AnnotationManagerViewModel.h"
#include "document/DocumentEdits.h"
#include "support/PdfFixture.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

using canvastest::ToolCanvas;
using platform::PdfAnnotation;

namespace {

StickyNoteViewController *shownNote(ToolCanvas &bound)
{
    return qobject_cast<StickyNoteViewController *>(bound.canvas.drawableView()->stickyPopover.data());
}

// Opens a new comment with the text tool at a page point and lets the focus request run.
StickyNoteViewController *openNew(ToolCanvas &bound, QPointF pagePoint = {200, 400})
{
    bound.setTool(ActiveTool::text);
    bound.click(bound.show(0, pagePoint));
    QApplication::processEvents();
    return shownNote(bound);
}

PdfAnnotation addComment(ToolCanvas &bound, const QString &text)
{
    return *bound.tab.edits().addAnnotation(0, NewAnnotation::comment(text, {300, 500}, Qt::blue), true);
}

} // namespace

TEST(CommentPopover, NewCommentStartsEmptyWithPlaceholderAndCaret)
{
    ToolCanvas bound(testsupport::numberedPages(1));
    StickyNoteViewController *note = openNew(bound);
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->size(), QSize(260, 170));
    EXPECT_EQ(note->titleField()->text(), "Ny kommentar");
    EXPECT_EQ(note->actionButton()->text(), "Lägg till");
    EXPECT_TRUE(note->textView()->toPlainText().isEmpty());
    EXPECT_FALSE(note->textView()->isReadOnly());
    EXPECT_EQ(note->placeholder()->text(), "Skriv en kommentar…");
    EXPECT_TRUE(note->placeholder()->isVisible());
    EXPECT_TRUE(note->textView()->hasFocus());

    QTest::keyClicks(note->textView(), "a");
    EXPECT_FALSE(note->placeholder()->isVisible());
    QTest::keyClick(note->textView(), Qt::Key_Backspace);
    EXPECT_TRUE(note->placeholder()->isVisible());
}

// Return is a line break, not a commit; the text is trimmed at both ends only.
TEST(CommentPopover, AddCommitsTrimmedTextAsOneUndoStep)
{
    ToolCanvas bound(testsupport::numberedPages(1));
    StickyNoteViewController *note = openNew(bound);
    ASSERT_NE(note, nullptr);
    QTest::keyClicks(note->textView(), "  Rad ett");
    QTest::keyClick(note->textView(), Qt::Key_Return);
    QTest::keyClicks(note->textView(), "rad två ");
    QTest::keyClick(note->textView(), Qt::Key_Return);
    EXPECT_TRUE(bound.annotations(0).empty());
    EXPECT_EQ(shownNote(bound), note);

    QTest::mouseClick(note->actionButton(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(shownNote(bound), nullptr);
    const auto made = bound.annotations(0);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].contents(), "Rad ett\nrad två");
    bound.tab.undoStack().undo();
    EXPECT_TRUE(bound.annotations(0).empty());
}

TEST(CommentPopover, BlankCommentAddsNothingAndCloses)
{
    ToolCanvas bound(testsupport::numberedPages(1));
    StickyNoteViewController *note = openNew(bound);
    ASSERT_NE(note, nullptr);
    QTest::keyClicks(note->textView(), "   ");
    QTest::keyClick(note->textView(), Qt::Key_Return);
    QTest::mouseClick(note->actionButton(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(shownNote(bound), nullptr);
    EXPECT_TRUE(bound.annotations(0).empty());
}

TEST(CommentPopover, EscapeCancelsWithoutAComment)
{
    ToolCanvas bound(testsupport::numberedPages(1));
    StickyNoteViewController *note = openNew(bound);
    ASSERT_NE(note, nullptr);
    QTest::keyClicks(note->textView(), "Utkast");
    QTest::keyClick(note->textView(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(shownNote(bound), nullptr);
    EXPECT_TRUE(bound.annotations(0).empty());
}

// A press outside the popup closes it as the windowing system delivers it: no callback runs.
TEST(CommentPopover, ClickElsewhereClosesAndDropsTheText)
{
    ToolCanvas bound(testsupport::numberedPages(1));
    StickyNoteViewController *note = openNew(bound);
    ASSERT_NE(note, nullptr);
    int calls = 0;
    note->onCommit = [&](const QString &) { ++calls; };
    note->onCancel = [&] { ++calls; };
    QTest::keyClicks(note->textView(), "Tappas");
    QTest::mouseClick(note->windowHandle(), Qt::LeftButton, {}, QPoint(-40, -40));
    QApplication::processEvents();
    EXPECT_EQ(shownNote(bound), nullptr);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(bound.annotations(0).empty());
}

TEST(CommentPopover, OpeningASecondClosesTheFirstUncommitted)
{
    ToolCanvas bound(testsupport::numberedPages(1));
    QPointer<StickyNoteViewController> first = openNew(bound, {200, 400});
    ASSERT_TRUE(first);
    QTest::keyClicks(first->textView(), "Forsta");
    StickyNoteViewController *second = openNew(bound, {300, 200});
    QApplication::processEvents();
    EXPECT_FALSE(first);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->textView()->toPlainText().isEmpty());
    EXPECT_TRUE(bound.annotations(0).empty());
}

// Read-only shows the text without a caret; "Ändra" turns the same popover into editing with the
// caret after the last character, and "Spara" changes the comment in place.
TEST(CommentPopover, ReadOnlyThenEditChangesTheComment)
{
    ToolCanvas bound(testsupport::numberedPages(1));
    const PdfAnnotation comment = addComment(bound, "Gammal text");
    DrawablePDFView *view = bound.canvas.drawableView();
    view->showCommentPopover(comment, true, bound.show(0, QPointF(300, 500)));
    QApplication::processEvents();
    StickyNoteViewController *note = shownNote(bound);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->titleField()->text(), "Kommentar");
    EXPECT_EQ(note->actionButton()->text(), "Ändra");
    EXPECT_EQ(note->textView()->toPlainText(), "Gammal text");
    EXPECT_TRUE(note->textView()->isReadOnly());
    EXPECT_FALSE(note->placeholder()->isVisible());
    EXPECT_FALSE(note->textView()->hasFocus());

    QTest::mouseClick(note->actionButton(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(shownNote(bound), note);
    EXPECT_EQ(note->titleField()->text(), "Ändra kommentar");
    EXPECT_EQ(note->actionButton()->text(), "Spara");
    EXPECT_FALSE(note->textView()->isReadOnly());
    EXPECT_TRUE(note->textView()->hasFocus());
    EXPECT_EQ(note->textView()->textCursor().position(), QString("Gammal text").size());

    QTest::keyClicks(note->textView(), " och ny");
    QTest::mouseClick(note->actionButton(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(shownNote(bound), nullptr);
    const auto all = bound.annotations(0);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].contents(), "Gammal text och ny");
}

TEST(CommentPopover, EditingAnExistingCommentStartsInTheEditingState)
{
    ToolCanvas bound(testsupport::numberedPages(1));
    const PdfAnnotation comment = addComment(bound, "Text");
    bound.canvas.drawableView()->showCommentPopover(comment, false, bound.show(0, QPointF(300, 500)));
    QApplication::processEvents();
    StickyNoteViewController *note = shownNote(bound);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->titleField()->text(), "Ändra kommentar");
    EXPECT_EQ(note->actionButton()->text(), "Spara");
    // Emptied and saved: the comment keeps its text.
    note->textView()->clear();
    QTest::mouseClick(note->actionButton(), Qt::LeftButton);
    EXPECT_EQ(bound.annotations(0).at(0).contents(), "Text");
}
