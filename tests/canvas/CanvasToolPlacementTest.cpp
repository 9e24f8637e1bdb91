// Each tool makes its annotation where the press was, in page space, also on turned pages and on
// pages whose crop box lies away from the origin.
#include "ToolCanvas.h"

#include "annotations/AnnotationKind.h"
#include "document/AnnotationManagerViewModel.h"
#include "platform/pdf/PdfBox.h"

#include <QUndoStack>

#include <gtest/gtest.h>

using canvastest::ToolCanvas;
using platform::PdfAnnotation;

namespace {

struct PageCase {
    const char *name;
    int page;
    QPointF point; // page space, well inside the page
};

const PageCase kPages[] = {
    {"plain", 0, {306, 396}},
    {"turned90", 1, {250, 300}},
    {"croppedAway", 2, {300, 425}},
    {"turned270Cropped", 3, {260, 480}},
};

void expectRect(const QRectF &actual, const QRectF &expected, double tolerance = 0.01)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
    EXPECT_NEAR(actual.width(), expected.width(), tolerance);
    EXPECT_NEAR(actual.height(), expected.height(), tolerance);
}

class CanvasToolPlacement : public ::testing::TestWithParam<PageCase> {};

} // namespace

TEST_P(CanvasToolPlacement, TextBoxIsCentredOnThePress)
{
    ToolCanvas bound(canvastest::geometryPages());
    const PageCase c = GetParam();
    bound.setTool(ActiveTool::addText);
    int placed = 0;
    bound.changeInputs([&](PDFKitView::Inputs &in) { in.onPlacementDone = [&] { ++placed; }; });
    bound.click(bound.show(c.page, c.point));

    const auto made = bound.annotations(c.page);
    ASSERT_EQ(made.size(), 1u);
    expectRect(made[0].rect(), QRectF(c.point.x() - 100, c.point.y() - 20, 200, 40));
    EXPECT_EQ(classify(made[0]), AnnotationKind::textBox);
    EXPECT_EQ(placed, 1);
    EXPECT_TRUE(bound.tab.isModified());
    ASSERT_NE(bound.frame()->target(), nullptr);
    EXPECT_EQ(bound.frame()->target()->pageIndex(), c.page);
    bound.tab.undoStack().undo();
    EXPECT_TRUE(bound.annotations(c.page).empty());
}

TEST_P(CanvasToolPlacement, StampIsCentredOnThePress)
{
    ToolCanvas bound(canvastest::geometryPages());
    const PageCase c = GetParam();
    bound.setTool(ActiveTool::stamp);
    bound.click(bound.show(c.page, c.point));
    const auto made = bound.annotations(c.page);
    ASSERT_EQ(made.size(), 1u);
    expectRect(made[0].rect(), QRectF(c.point.x() - 60, c.point.y() - 20, 120, 40));
    EXPECT_EQ(classify(made[0]), AnnotationKind::textStamp);
}

TEST_P(CanvasToolPlacement, RectangleSpansTheDrag)
{
    ToolCanvas bound(canvastest::geometryPages());
    const PageCase c = GetParam();
    bound.setTool(ActiveTool::shape);
    const QPointF end = c.point + QPointF(50, 30);
    const QPointF from = bound.show(c.page, c.point);
    bound.drag(from, bound.at(c.page, end));
    const auto made = bound.annotations(c.page);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].subtype(), "Square");
    expectRect(made[0].rect(), QRectF(c.point, end), 0.05);
}

TEST_P(CanvasToolPlacement, CommentLandsWhereTheEditorWasOpened)
{
    ToolCanvas bound(canvastest::geometryPages());
    const PageCase c = GetParam();
    bound.setTool(ActiveTool::text);
    DrawablePDFView *view = bound.canvas.drawableView();
    int opened = 0;
    view->editors.showComment = [&](const std::optional<PdfAnnotation> &existing, bool viewOnly, QRectF) {
        EXPECT_FALSE(existing);
        EXPECT_FALSE(viewOnly);
        ++opened;
    };
    bound.click(bound.show(c.page, c.point));
    ASSERT_EQ(opened, 1);
    EXPECT_TRUE(bound.annotations(c.page).empty());
    view->commitComment("Kolla detta", std::nullopt);
    const auto made = bound.annotations(c.page);
    ASSERT_EQ(made.size(), 1u);
    expectRect(made[0].rect(), QRectF(c.point.x() - 12, c.point.y() - 5, 24, 28));
    EXPECT_EQ(made[0].contents(), "Kolla detta");
    bound.tab.undoStack().undo();
    EXPECT_TRUE(bound.annotations(c.page).empty());
}

TEST_P(CanvasToolPlacement, SignatureIsCentredOnThePress)
{
    ToolCanvas bound(canvastest::geometryPages());
    const PageCase c = GetParam();
    bound.setTool(ActiveTool::signature);
    DrawablePDFView *view = bound.canvas.drawableView();
    int opened = 0;
    view->editors.showSignaturePanel = [&](const std::optional<PdfAnnotation> &, const QString &, QRectF) {
        ++opened;
    };
    bound.click(bound.show(c.page, c.point));
    ASSERT_EQ(opened, 1);
    view->commitSignature("  Anna Berg ", "Helvetica", Qt::blue, 10);
    const auto made = bound.annotations(c.page);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(classify(made[0]), AnnotationKind::signature);
    EXPECT_EQ(made[0].contents(), "Anna Berg");
    EXPECT_NEAR(made[0].rect().center().x(), c.point.x(), 0.01);
    EXPECT_NEAR(made[0].rect().center().y(), c.point.y(), 0.01);
}

TEST_P(CanvasToolPlacement, DroppedImageIsCentredOnTheDrop)
{
    ToolCanvas bound(canvastest::geometryPages());
    const PageCase c = GetParam();
    QImage image(800, 400, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QMimeData data;
    data.setImageData(image);
    EXPECT_TRUE(bound.drop(bound.show(c.page, c.point), data));
    const auto made = bound.annotations(c.page);
    ASSERT_EQ(made.size(), 1u);
    expectRect(made[0].rect(), QRectF(c.point.x() - 100, c.point.y() - 50, 200, 100));
    ASSERT_NE(bound.frame()->target(), nullptr);
    bound.tab.undoStack().undo();
    EXPECT_TRUE(bound.annotations(c.page).empty());
}

INSTANTIATE_TEST_SUITE_P(Pages, CanvasToolPlacement, ::testing::ValuesIn(kPages),
                         [](const auto &info) { return std::string(info.param.name); });

// Independently of the conversions: the top-left corner of a page turned by 90° shows the bottom
// left of its crop box, and a text box placed there lands in that corner of the page.
TEST(CanvasToolPlacementCorners, TurnedCroppedPageCornerIsItsCropBoxCorner)
{
    testsupport::PdfFixture pdf;
    pdf.addPage({}, "/Rotate 90 /CropBox [100 150 500 700]");
    ToolCanvas bound(pdf.build());
    bound.setTool(ActiveTool::addText);
    const QRectF shown = bound.view()->pageRect(0);
    bound.click(shown.topLeft() + QPointF(3, 3));
    const auto made = bound.annotations(0);
    ASSERT_EQ(made.size(), 1u);
    // Kept inside the crop box, pushed against its lower-left corner.
    expectRect(made[0].rect(), QRectF(100, 150, 200, 40));
}

// A press beside the pages places nothing and passes on.
TEST(CanvasToolPlacementCorners, PressBetweenPagesPlacesNothing)
{
    ToolCanvas bound(canvastest::geometryPages());
    bound.setTool(ActiveTool::addText);
    const QRectF first = bound.view()->pageRect(0);
    bound.click(QPointF(first.right() + 4, first.center().y()));
    bound.click(QPointF(2, 2));
    EXPECT_EQ(bound.annotationCount(), 0);
    EXPECT_FALSE(bound.tab.isModified());
}
