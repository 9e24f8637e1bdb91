// Text markup from the selection, shapes drawn with a preview, the locked tab, the cursor, and
// the page drawn anew alone after its annotations changed.
#include "ToolCanvas.h"

#include "annotations/NewAnnotation.h"
#include "document/AnnotationManagerViewModel.h"
#include "document/DocumentEdits.h"
#include "pdf/PDFTextLine.h"
#include "platform/pdf/render/RenderService.h"
#include "platform/pdf/text/PdfPageSearch.h"

#include <QUndoStack>

#include <gtest/gtest.h>

using canvastest::ToolCanvas;
using platform::PdfAnnotation;

namespace {

// Where a word of the numbered pages lies on its page.
QRectF wordOn(const ToolCanvas &bound, int page, const QString &word)
{
    const auto found = platform::find(bound.tab.document().page(page), word);
    EXPECT_FALSE(found.empty());
    return found.empty() ? QRectF() : found.front().bounds();
}

QPointF leftOf(const QRectF &r)
{
    return {r.left() + 1, r.center().y()};
}
QPointF rightOf(const QRectF &r)
{
    return {r.right() - 1, r.center().y()};
}

} // namespace

// Selecting from "Hello" on the first page to "Sida 2" on the second with the highlight tool
// marks three lines on two pages: three highlights, each over its line, three undo steps, and the
// selection is gone.
TEST(CanvasMarkup, ThreeLinesOnTwoPagesGiveThreeAnnotationsAndThreeUndoSteps)
{
    ToolCanvas bound(testsupport::numberedPages(2), false, QSize(700, 900), 0.5);
    bound.setTool(ActiveTool::highlight);
    bound.changeInputs([](PDFKitView::Inputs &in) {
        in.highlightColor = QColor(255, 204, 0);
        in.annotationOpacity = 0.4;
    });
    const QPointF from = bound.at(0, leftOf(wordOn(bound, 0, "Hello")));
    const QPointF to = bound.at(1, rightOf(wordOn(bound, 1, "Sida 2")));
    ASSERT_TRUE(bound.port()->rect().contains(to.toPoint()));
    const int before = bound.tab.undoStack().count();
    bound.drag(from, to);

    const auto first = bound.annotations(0);
    const auto second = bound.annotations(1);
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(second.size(), 1u);
    for (const PdfAnnotation &mark : {first[0], first[1], second[0]}) {
        EXPECT_EQ(mark.subtype(), "Highlight");
        EXPECT_NEAR(mark.opacity(), 0.4, 0.01);
        EXPECT_EQ(mark.quadPoints().size(), 1);
    }
    EXPECT_TRUE(first[0].rect().intersects(wordOn(bound, 0, "brave")));
    EXPECT_TRUE(first[1].rect().intersects(wordOn(bound, 0, "world")));
    EXPECT_TRUE(second[0].rect().intersects(wordOn(bound, 1, "Sida 2")));
    EXPECT_FALSE(bound.view()->hasSelection());
    EXPECT_EQ(bound.tab.undoStack().count(), before + 3);

    bound.tab.undoStack().undo();
    EXPECT_EQ(bound.annotationCount(), 2);
    bound.tab.undoStack().undo();
    bound.tab.undoStack().undo();
    EXPECT_EQ(bound.annotationCount(), 0);
}

// With the markup tool the sub-tool decides: underline in the underline colour.
TEST(CanvasMarkup, MarkupToolUsesItsSubtool)
{
    ToolCanvas bound(testsupport::numberedPages(1));
    bound.setTool(ActiveTool::markup);
    bound.changeInputs([](PDFKitView::Inputs &in) { in.underlineColor = Qt::blue; });
    bound.tab.annotationViewModel().setMarkupSubtool(MarkupSubtool::underline);
    const QRectF word = wordOn(bound, 0, "Hello brave");
    bound.drag(bound.show(0, leftOf(word)), bound.at(0, rightOf(word)));
    const auto marks = bound.annotations(0);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].subtype(), "Underline");
    EXPECT_EQ(marks[0].color(), QColor(Qt::blue));
}

// With the select tool a selection stays a selection.
TEST(CanvasMarkup, SelectToolLeavesTheSelection)
{
    ToolCanvas bound(testsupport::numberedPages(1));
    const QRectF word = wordOn(bound, 0, "Hello brave");
    bound.drag(bound.show(0, leftOf(word)), bound.at(0, rightOf(word)));
    EXPECT_TRUE(bound.view()->hasSelection());
    EXPECT_EQ(bound.annotationCount(), 0);
}

// A signed document refuses every tool, the drop and markup; text can still be selected, and a
// press only drops the selection.
TEST(CanvasLocked, EveryToolTheDropAndMarkupAreRefused)
{
    ToolCanvas bound(testsupport::numberedPages(1), true);
    ASSERT_TRUE(bound.canvas.inputs().isPDFLocked);
    DrawablePDFView *view = bound.canvas.drawableView();
    int editors = 0;
    view->editors.showComment = [&](const auto &, bool, QRectF) { ++editors; };
    view->editors.showSignaturePanel = [&](const auto &, const QString &, QRectF) { ++editors; };
    int picked = 0;
    bound.changeInputs([&](PDFKitView::Inputs &in) {
        in.onTextLineTapped = [&](const PDFTextLine &, const QRectF &, int) { ++picked; };
    });
    const QPointF middle = bound.show(0, QPointF(300, 400));
    for (ActiveTool tool : allCases<ActiveTool>()) {
        bound.setTool(tool);
        bound.click(middle);
        bound.drag(middle, middle + QPointF(80, 60));
    }
    EXPECT_EQ(editors, 0);
    EXPECT_EQ(picked, 0);

    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::red);
    QMimeData data;
    data.setImageData(image);
    EXPECT_FALSE(bound.drop(middle, data));

    // The editors' results do not reach the document either.
    view->pendingPage = 0;
    view->commitComment("Hej", std::nullopt);
    view->sigPage = 0;
    view->commitSignature("Anna", "Helvetica", Qt::black, 20);

    bound.setTool(ActiveTool::highlight);
    const QRectF word = wordOn(bound, 0, "Hello brave");
    bound.drag(bound.at(0, leftOf(word)), bound.at(0, rightOf(word)));
    EXPECT_TRUE(bound.view()->hasSelection());
    EXPECT_EQ(bound.annotationCount(), 0);
    EXPECT_FALSE(bound.tab.isModified());
}

// A rectangle dragged 6 × 6 points shows its preview and makes nothing; 20 × 5 shows a preview
// too and makes nothing; the preview is gone after the release and never in the document.
TEST(CanvasShapes, SmallDragsPreviewButMakeNothing)
{
    ToolCanvas bound(testsupport::numberedPages(1));
    bound.setTool(ActiveTool::shape);
    ShapePreview *preview = bound.canvas.coordinator()->shapePreview;
    const QPointF start(300, 400);
    for (const QPointF size : {QPointF(6, 6), QPointF(20, 5)}) {
        bound.press(bound.show(0, start));
        bound.move(bound.at(0, start + size));
        ASSERT_TRUE(preview->shape());
        EXPECT_EQ(preview->shape()->kind, ShapePreview::Kind::rectangle);
        EXPECT_NEAR(preview->shape()->color.alphaF(), 0.6, 0.01);
        EXPECT_EQ(bound.annotationCount(), 0);
        bound.release(bound.at(0, start + size));
        EXPECT_FALSE(preview->shape());
        EXPECT_EQ(bound.annotationCount(), 0);
    }
}

// A line of 6 points shows a preview and makes nothing; one of 9 points is made, framed, and the
// tool goes back to select; its bounds reach 8 points past its ends.
TEST(CanvasShapes, LineIsMadeBeyondEightPoints)
{
    ToolCanvas bound(testsupport::numberedPages(1));
    bound.setTool(ActiveTool::shape);
    bound.tab.annotationViewModel().setShapeType(ShapeType::line);
    int placed = 0;
    bound.changeInputs([&](PDFKitView::Inputs &in) { in.onPlacementDone = [&] { ++placed; }; });
    ShapePreview *preview = bound.canvas.coordinator()->shapePreview;
    const QPointF start(300, 400);
    bound.press(bound.show(0, start));
    bound.move(bound.at(0, start + QPointF(6, 0)));
    EXPECT_TRUE(preview->shape());
    bound.release(bound.at(0, start + QPointF(6, 0)));
    EXPECT_EQ(bound.annotationCount(), 0);
    EXPECT_EQ(placed, 0);

    bound.drag(bound.at(0, start), bound.at(0, start + QPointF(9, 0)));
    const auto made = bound.annotations(0);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].subtype(), "Line");
    EXPECT_NEAR(made[0].rect().left(), 292, 0.05);
    EXPECT_NEAR(made[0].rect().width(), 25, 0.05);
    EXPECT_EQ(placed, 1);
    EXPECT_NE(bound.frame()->target(), nullptr);
    bound.tab.undoStack().undo();
    EXPECT_EQ(bound.annotationCount(), 0);
}

// A drag released over another page still ends on the page where it started.
TEST(CanvasShapes, ReleaseOverAnotherPageEndsOnTheFirst)
{
    ToolCanvas bound(testsupport::numberedPages(2), false, QSize(700, 900), 0.5);
    bound.setTool(ActiveTool::shape);
    bound.drag(bound.at(0, QPointF(300, 100)), bound.at(1, QPointF(350, 700)));
    EXPECT_EQ(bound.annotations(0).size(), 1u);
    EXPECT_TRUE(bound.annotations(1).empty());
}

// The edit-text tool hands over the paragraph under the press (two lines here), in page space; a
// heading of one line alone.
TEST(CanvasEditText, PressHandsOverTheParagraphUnderIt)
{
    ToolCanvas bound(testsupport::numberedPages(1));
    bound.setTool(ActiveTool::editText);
    std::optional<PDFTextLine> picked;
    QRectF shown;
    int pickedPage = -1;
    bound.changeInputs([&](PDFKitView::Inputs &in) {
        in.onTextLineTapped = [&](const PDFTextLine &line, const QRectF &rect, int page) {
            picked = line;
            shown = rect;
            pickedPage = page;
        };
    });
    const QRectF word = wordOn(bound, 0, "brave");
    bound.click(bound.show(0, word.center()));
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->text, "Hello brave\nnew world");
    EXPECT_NEAR(picked->fontSize, 14, 0.01);
    EXPECT_TRUE(shown.contains(bound.at(0, word.center())));
    EXPECT_TRUE(shown.contains(bound.at(0, wordOn(bound, 0, "world").center())));
    EXPECT_EQ(pickedPage, 0);

    picked.reset();
    bound.click(bound.at(0, wordOn(bound, 0, "Sida 1").center()));
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->text, "Sida 1");

    picked.reset();
    bound.click(bound.at(0, QPointF(400, 200)));
    EXPECT_FALSE(picked);
}

// The text tools show the I-beam over the pages; the select tool never does.
TEST(CanvasCursor, TextToolsShowTheIBeam)
{
    ToolCanvas bound(testsupport::numberedPages(1));
    const QPointF over = bound.show(0, QPointF(300, 400));
    auto hover = [&] {
        testsupport::sendMouse(bound.port(), QEvent::MouseMove, over, Qt::NoButton);
        return bound.port()->cursor().shape();
    };
    for (ActiveTool tool : {ActiveTool::editText, ActiveTool::highlight, ActiveTool::markup,
                            ActiveTool::underline, ActiveTool::strikethrough}) {
        bound.setTool(tool);
        EXPECT_EQ(hover(), Qt::IBeamCursor);
    }
    bound.setTool(ActiveTool::select);
    EXPECT_NE(hover(), Qt::IBeamCursor);
}

// After an annotation is added on the middle page, only that page is drawn again: the other
// visible pages' tiles stay as they were and are asked for no more.
TEST(CanvasRendering, OnlyTheChangedPageIsDrawnAgain)
{
    ToolCanvas bound(testsupport::numberedPages(3), false, QSize(700, 1400), 0.5);
    platform::PdfView *view = bound.view();
    ASSERT_TRUE(testsupport::waitUntil([&] { return view->isRenderComplete(); }));
    ASSERT_GE(view->visiblePages().size(), 3u);
    std::vector<int> drawnPages;
    QObject::connect(&platform::RenderService::instance(), &platform::RenderService::requestEnded, view,
                     [&](const platform::RenderKey &key, platform::RenderOutcome outcome) {
                         if (outcome == platform::RenderOutcome::Delivered)
                             drawnPages.push_back(key.page);
                     });
    const QImage before = view->viewport()->grab().toImage();
    bound.setTool(ActiveTool::addText);
    bound.click(bound.at(1, QPointF(306, 400)));
    ASSERT_EQ(bound.annotations(1).size(), 1u);
    ASSERT_TRUE(testsupport::waitUntil([&] { return view->isRenderComplete(); }));
    EXPECT_FALSE(drawnPages.empty());
    for (int page : drawnPages)
        EXPECT_EQ(page, 1);
    EXPECT_NE(view->viewport()->grab().toImage(), before);
}

// Another tool chosen in the middle of a shape drag ends it: the preview goes and the release
// makes nothing.
TEST(CanvasShapes, AnotherToolEndsAnUnfinishedDrag)
{
    ToolCanvas bound(testsupport::numberedPages(1));
    bound.setTool(ActiveTool::shape);
    ShapePreview *preview = bound.canvas.coordinator()->shapePreview;
    const QPointF start(300, 400);
    bound.press(bound.show(0, start));
    bound.move(bound.at(0, start + QPointF(60, 40)));
    ASSERT_TRUE(preview->shape());
    bound.setTool(ActiveTool::select);
    EXPECT_FALSE(preview->shape());
    bound.setTool(ActiveTool::shape);
    bound.release(bound.at(0, start + QPointF(60, 40)));
    EXPECT_EQ(bound.annotationCount(), 0);
}
