// Selecting with the select tool (6 pt tolerance, /Annots order), and moving, resizing and
// deleting through the selection frame.
#include "ToolCanvas.h"

#include "annotations/NewAnnotation.h"
#include "document/AnnotationManagerViewModel.h"
#include "document/AppState.h"
#include "document/DocumentEdits.h"
#include "document/DocumentSearch.h"
#include "document/SystemColor.h"

#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

using canvastest::ToolCanvas;
using platform::PdfAnnotation;

namespace {

// A rectangle on page 0 made through the tab's edits, as part one makes it.
PdfAnnotation addRectangle(ToolCanvas &bound, const QRectF &rect, const QColor &stroke = Qt::red,
                           int page = 0)
{
    const auto made = bound.tab.edits().addAnnotation(
        page, NewAnnotation::shape("Square", rect, stroke, std::nullopt, 3), true);
    EXPECT_TRUE(made);
    QApplication::processEvents();
    return *made;
}

} // namespace

// 5 points outside the rectangle frames it, 7 points outside does not; framing a shape loads its
// look into the shape tool state.
TEST(CanvasSelection, PressWithinSixPointsFramesTheAnnotation)
{
    ToolCanvas bound(testsupport::numberedPages(2));
    const PdfAnnotation rect = addRectangle(bound, QRectF(200, 300, 100, 60), SystemColor::blue());
    bound.click(bound.show(0, QPointF(193, 330)));
    EXPECT_EQ(bound.frame()->target(), nullptr);
    bound.click(bound.at(0, QPointF(195, 330)));
    ASSERT_NE(bound.frame()->target(), nullptr);
    EXPECT_TRUE(bound.frame()->isVisible());
    AnnotationManagerViewModel &tool = bound.tab.annotationViewModel();
    EXPECT_TRUE(tool.selectedAnnotation());
    EXPECT_EQ(tool.shapeStrokeColor(), SystemColor::blue());
    EXPECT_DOUBLE_EQ(tool.shapeLineWidth(), 3);

    // A press between the pages drops the frame and the tool state's selection.
    bound.click(QPointF(2, 2));
    EXPECT_EQ(bound.frame()->target(), nullptr);
    EXPECT_FALSE(tool.selectedAnnotation());
}

// Of two overlapping annotations, the first in the page's list is framed, not the one on top; a
// highlight and a comment are never framed; a text box leaves the tool state's selection empty.
TEST(CanvasSelection, FirstInPageOrderWinsAndMarkupIsNeverFramed)
{
    ToolCanvas bound(testsupport::numberedPages(1));
    DocumentEdits &edits = bound.tab.edits();
    const auto box = edits.addAnnotation(0, bound.tab.annotationViewModel().makeTextBox({300, 300}), true);
    edits.addAnnotation(0, NewAnnotation::shape("Square", QRectF(250, 250, 120, 120), Qt::red, {}, 2), true);
    edits.addAnnotation(0, NewAnnotation::markup("Highlight", QRectF(100, 500, 100, 14), Qt::yellow, 0.4),
                        true);
    int comments = 0;
    bound.canvas.drawableView()->editors.showComment = [&](const std::optional<PdfAnnotation> &shown,
                                                           bool viewOnly, QRectF) {
        EXPECT_TRUE(shown);
        EXPECT_TRUE(viewOnly);
        ++comments;
    };
    edits.addAnnotation(0, NewAnnotation::comment("Hej", {450, 600}, Qt::blue), true);

    bound.click(bound.show(0, QPointF(300, 300)));
    auto *framed = dynamic_cast<AnnotationTarget *>(bound.frame()->target());
    ASSERT_NE(framed, nullptr);
    EXPECT_EQ(framed->annotation(), *box);
    EXPECT_FALSE(bound.tab.annotationViewModel().selectedAnnotation());

    bound.click(bound.at(0, QPointF(150, 507)));
    EXPECT_EQ(bound.frame()->target(), nullptr);
    bound.click(bound.at(0, QPointF(450, 610)));
    EXPECT_EQ(bound.frame()->target(), nullptr);
    EXPECT_EQ(comments, 1);
}

// Dragging inside the frame moves the annotation by the pointer's way in page space; the tab is
// modified and the frame follows.
TEST(CanvasSelection, DragInsideTheFrameMovesInPageSpace)
{
    ToolCanvas bound(canvastest::geometryPages());
    const PdfAnnotation rect = addRectangle(bound, QRectF(200, 300, 100, 60), Qt::red, 1);
    bound.tab.setModified(false);
    bound.click(bound.show(1, QPointF(250, 330)));
    ASSERT_NE(bound.frame()->target(), nullptr);
    bound.drag(bound.at(1, QPointF(250, 330)), bound.at(1, QPointF(290, 310)));
    EXPECT_NEAR(rect.rect().x(), 240, 0.05);
    EXPECT_NEAR(rect.rect().y(), 280, 0.05);
    EXPECT_NEAR(rect.rect().width(), 100, 0.01);
    EXPECT_TRUE(bound.tab.isModified());
    const QRectF shown = *bound.frame()->targetViewRect();
    const QRectF expected = bound.view()->convertToView(rect.rect(), 1);
    EXPECT_NEAR(shown.x(), expected.x(), 0.01);
    EXPECT_NEAR(shown.y(), expected.y(), 0.01);
}

// A move is kept inside the crop box.
TEST(CanvasSelection, MoveStopsAtTheCropBox)
{
    ToolCanvas bound(canvastest::geometryPages());
    const PdfAnnotation rect = addRectangle(bound, QRectF(200, 300, 100, 60), Qt::red, 2);
    bound.click(bound.show(2, QPointF(250, 330)));
    bound.drag(bound.at(2, QPointF(250, 330)), bound.at(2, QPointF(50, 330)));
    EXPECT_NEAR(rect.rect().x(), 100, 0.01);
}

// The bottom-right handle resizes in view space; dragged far past the opposite corner the
// rectangle stops at 10 view points a side, its top-left corner where it was.
TEST(CanvasSelection, HandleResizesDownToTenViewPoints)
{
    ToolCanvas bound(testsupport::numberedPages(1));
    const PdfAnnotation rect = addRectangle(bound, QRectF(200, 300, 100, 60));
    bound.click(bound.show(0, QPointF(250, 330)));
    const QRectF frame = *bound.frame()->frameRect();
    bound.drag(frame.bottomRight(), frame.bottomRight() + QPointF(30, 15));
    const double perPoint = bound.view()->pixelsPerPoint();
    EXPECT_NEAR(rect.rect().width(), 100 + 30 / perPoint, 0.05);
    EXPECT_NEAR(rect.rect().height(), 60 + 15 / perPoint, 0.05);
    EXPECT_NEAR(rect.rect().top() + rect.rect().height(), 360, 0.05); // the top edge stays

    const QRectF again = *bound.frame()->frameRect();
    bound.drag(again.bottomRight(), again.bottomRight() - QPointF(600, 600));
    EXPECT_NEAR(rect.rect().width(), 10 / perPoint, 0.05);
    EXPECT_NEAR(rect.rect().height(), 10 / perPoint, 0.05);
    EXPECT_NEAR(rect.rect().left(), 200, 0.05);
    EXPECT_NEAR(rect.rect().bottom(), 360, 0.05);
}

// A resized line lies horizontally as shown through the middle of its new bounds, left to right,
// on a page shown turned too.
TEST(CanvasSelection, ResizedLineBecomesHorizontal)
{
    for (const int page : {0, 1, 3}) { // upright, turned by 90°, turned by 270° and cropped
        SCOPED_TRACE(page);
        ToolCanvas bound(canvastest::geometryPages());
        const auto line = bound.tab.edits().addAnnotation(
            page, NewAnnotation::lineShape({200, 300}, {300, 380}, Qt::red, 2), true);
        ASSERT_TRUE(line);
        bound.click(bound.show(page, QPointF(250, 340)));
        ASSERT_NE(bound.frame()->target(), nullptr);
        const QRectF frame = *bound.frame()->frameRect();
        bound.drag(QPointF(frame.right(), frame.center().y()),
                   QPointF(frame.right() + 40, frame.center().y()));
        const auto [a, b] = line->line();
        const QPointF from = bound.at(page, a), to = bound.at(page, b);
        const QRectF bounds = bound.view()->convertToView(line->rect(), page).normalized();
        EXPECT_NEAR(from.y(), bounds.center().y(), 0.05);
        EXPECT_NEAR(to.y(), bounds.center().y(), 0.05);
        EXPECT_NEAR(from.x(), bounds.left(), 0.05);
        EXPECT_NEAR(to.x(), bounds.right(), 0.05);
    }
}

// A click inside the frame without moving changes nothing.
TEST(CanvasSelection, ClickInsideTheFrameChangesNothing)
{
    ToolCanvas bound(testsupport::numberedPages(1));
    const PdfAnnotation rect = addRectangle(bound, QRectF(200, 300, 100, 60));
    bound.click(bound.show(0, QPointF(250, 330)));
    bound.tab.setModified(false);
    bound.click(bound.at(0, QPointF(250, 330)));
    EXPECT_EQ(rect.rect(), QRectF(200, 300, 100, 60));
    EXPECT_FALSE(bound.tab.isModified());
    EXPECT_NE(bound.frame()->target(), nullptr);
}

// Delete and Backspace remove the framed annotation; the frame lets go; the creation's undo then
// finds nothing to take away and leaves the history.
TEST(CanvasSelection, DeleteKeysRemoveTheFramedAnnotation)
{
    for (const Qt::Key key : {Qt::Key_Delete, Qt::Key_Backspace}) {
        ToolCanvas bound(testsupport::numberedPages(1));
        addRectangle(bound, QRectF(200, 300, 100, 60));
        bound.click(bound.show(0, QPointF(250, 330)));
        ASSERT_NE(bound.frame()->target(), nullptr);
        QTest::keyClick(bound.frame(), key);
        EXPECT_TRUE(bound.annotations(0).empty());
        EXPECT_EQ(bound.frame()->target(), nullptr);
        EXPECT_FALSE(bound.frame()->isVisible());
        bound.tab.undoStack().undo();
        EXPECT_TRUE(bound.annotations(0).empty());
    }
}

// An undo that takes the framed annotation away drops the frame.
TEST(CanvasSelection, UndoOfTheFramedCreationDropsTheFrame)
{
    ToolCanvas bound(testsupport::numberedPages(1));
    bound.setTool(ActiveTool::addText);
    bound.click(bound.show(0, QPointF(300, 400)));
    ASSERT_NE(bound.frame()->target(), nullptr);
    bound.tab.undoStack().undo();
    EXPECT_EQ(bound.frame()->target(), nullptr);
    bound.tab.undoStack().redo();
    EXPECT_EQ(bound.annotations(0).size(), 1u);
}

// A double click on a text box opens its editor; on a typed signature, the signature panel with
// its name filled in.
TEST(CanvasSelection, DoubleClickOpensTheEditors)
{
    ToolCanvas bound(testsupport::numberedPages(1));
    DocumentEdits &edits = bound.tab.edits();
    const auto box = edits.addAnnotation(0, bound.tab.annotationViewModel().makeTextBox({200, 300}), true);
    const auto signature = edits.addAnnotation(
        0, NewAnnotation::signatureAt("Anna Berg", "Helvetica", 20, Qt::black, {400, 600}), true);
    ASSERT_TRUE(box && signature);
    DrawablePDFView *view = bound.canvas.drawableView();
    int textBoxes = 0;
    QString prefilled;
    QRectF boxAnchor, signatureAnchor;
    view->editors.showTextBoxEditor = [&](const PdfAnnotation &, QRectF anchor) {
        ++textBoxes;
        boxAnchor = anchor;
    };
    view->editors.showSignaturePanel = [&](const std::optional<PdfAnnotation> &existing, const QString &name,
                                           QRectF anchor) {
        EXPECT_TRUE(existing);
        prefilled = name;
        signatureAnchor = anchor;
    };
    bound.doubleClick(bound.show(0, QPointF(200, 300)));
    EXPECT_EQ(textBoxes, 1);
    bound.doubleClick(bound.at(0, QPointF(400, 600)));
    EXPECT_EQ(prefilled, "Anna Berg");
    // Each editor is anchored to the frame of what it edits, not to the click, and clears the
    // selection frame drawn around it.
    const auto drawn = [&](const PdfAnnotation &annotation) {
        return AnnotationResizeOverlay::drawnAround(bound.view()->convertToView(annotation.rect(), 0).normalized());
    };
    EXPECT_EQ(boxAnchor, drawn(*box));
    EXPECT_EQ(signatureAnchor, drawn(*signature));
    const std::optional<QRectF> framed = bound.frame()->frameRect();
    ASSERT_TRUE(framed);
    const double r = AnnotationResizeOverlay::handleR;
    EXPECT_TRUE(signatureAnchor.contains(framed->adjusted(-r, -r, r, r)));
}

// Another document in the tab drops the frame of the one shown before.
TEST(CanvasSelection, AnotherDocumentDropsTheFrame)
{
    ToolCanvas bound(testsupport::numberedPages(1));
    addRectangle(bound, QRectF(200, 300, 100, 60));
    bound.click(bound.show(0, QPointF(250, 330)));
    ASSERT_NE(bound.frame()->target(), nullptr);
    bound.tab.setDocument(platform::PdfDocument::fromData(testsupport::numberedPages(2)));
    EXPECT_EQ(bound.frame()->target(), nullptr);
}

// The frame belongs to the select tool: a text box framed as it is placed stays framed while the
// tool goes back to select, and is let go when another tool is chosen or a search starts.
TEST(CanvasSelection, AnotherToolOrASearchDropsTheFrame)
{
    ToolCanvas bound(testsupport::numberedPages(1));
    AppState state;
    bound.canvas.bindTool(&state);
    const auto placeAndFrame = [&] {
        state.setActiveTool(ActiveTool::addText);
        bound.click(bound.show(0, QPointF(300, 400)));
        EXPECT_EQ(state.activeTool(), ActiveTool::select);
        return bound.frame()->target() != nullptr;
    };
    ASSERT_TRUE(placeAndFrame());
    state.setActiveTool(ActiveTool::editText);
    EXPECT_EQ(bound.frame()->target(), nullptr);

    ASSERT_TRUE(placeAndFrame());
    bound.tab.search().setQuery(QStringLiteral("Page"));
    EXPECT_EQ(bound.frame()->target(), nullptr);
    // Clearing the search frames nothing again, and the select tool frames as before.
    bound.tab.search().setQuery(QString());
    bound.click(bound.at(0, QPointF(300, 400)));
    EXPECT_NE(bound.frame()->target(), nullptr);
    bound.canvas.bindTool(nullptr);
}
