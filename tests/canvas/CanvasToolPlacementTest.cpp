// Each tool makes its annotation where the press was, laid out as the page is shown: on a turned
// page it stands upright there (its rect turned in page space, the turn kept as its /Rotate), also
// on pages whose crop box lies away from the origin.
#include "ToolCanvas.h"

#include "annotations/AnnotationKind.h"
#include "document/AnnotationManagerViewModel.h"
#include "platform/pdf/PageGeometry.h"
#include "platform/pdf/PdfBox.h"

#include <QTest>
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

// The annotation as its page shows it: where it lies and how it stands, in points from the shown
// page's top-left (y down), beside the press there.
struct Shown {
    QRectF rect;
    QPointF press;
};

Shown shown(const ToolCanvas &bound, const PageCase &c, const PdfAnnotation &made)
{
    const platform::PageGeometry geometry = platform::PageGeometry::of(bound.tab.document().page(c.page));
    EXPECT_EQ(made.rotation(), bound.tab.document().page(c.page).rotation());
    return {geometry.toDisplay.mapRect(made.rect()), geometry.toDisplay.map(c.point)};
}

// Centred on the press as shown, with the size it shows.
void expectCentred(const Shown &s, QSizeF size, double tolerance = 0.01)
{
    expectRect(s.rect, QRectF(s.press - QPointF(size.width(), size.height()) / 2, size), tolerance);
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
    expectCentred(shown(bound, c, made[0]), QSizeF(200, 40));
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
    expectCentred(shown(bound, c, made[0]), QSizeF(120, 40));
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
    // The bubble's tail at its lower left as shown, beside the press.
    const Shown bubble = shown(bound, c, made[0]);
    expectRect(bubble.rect, QRectF(bubble.press.x() - 12, bubble.press.y() - 23, 24, 28));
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
    // One line across the page as shown.
    const Shown line = shown(bound, c, made[0]);
    EXPECT_GT(line.rect.width(), 2 * line.rect.height());
    expectCentred(line, line.rect.size());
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
    expectCentred(shown(bound, c, made[0]), QSizeF(200, 100));
    ASSERT_NE(bound.frame()->target(), nullptr);
    bound.tab.undoStack().undo();
    EXPECT_TRUE(bound.annotations(c.page).empty());
}

// The frame of a stamp moves and resizes it as the page shows it: a drag to the right and down
// on screen moves it so there, the right-hand handle widens it there, and it stays upright with
// its page's turn; Delete takes it away.
TEST_P(CanvasToolPlacement, FramedStampMovesResizesAndGoesAsShown)
{
    ToolCanvas bound(canvastest::geometryPages());
    const PageCase c = GetParam();
    bound.setTool(ActiveTool::stamp);
    bound.click(bound.show(c.page, c.point));
    bound.setTool(ActiveTool::select);
    const QPointF centre = bound.at(c.page, c.point);
    bound.click(centre);
    ASSERT_NE(bound.frame()->target(), nullptr);
    const double perPoint = bound.view()->pixelsPerPoint();

    bound.drag(centre, centre + QPointF(30, 20) * perPoint);
    auto made = bound.annotations(c.page);
    ASSERT_EQ(made.size(), 1u);
    const platform::PageGeometry geometry = platform::PageGeometry::of(bound.tab.document().page(c.page));
    const QPointF movedShown = geometry.toDisplay.map(c.point) + QPointF(30, 20);
    expectRect(geometry.toDisplay.mapRect(made[0].rect()),
               QRectF(movedShown - QPointF(60, 20), QSizeF(120, 40)), 0.05);

    const QRectF frame = *bound.frame()->frameRect();
    bound.drag(QPointF(frame.right(), frame.center().y()),
               QPointF(frame.right() + 50 * perPoint, frame.center().y()));
    made = bound.annotations(c.page);
    expectRect(geometry.toDisplay.mapRect(made[0].rect()),
               QRectF(movedShown - QPointF(60, 20), QSizeF(170, 40)), 0.05);
    EXPECT_EQ(made[0].rotation(), bound.tab.document().page(c.page).rotation());

    QTest::keyClick(bound.frame(), Qt::Key_Delete);
    EXPECT_TRUE(bound.annotations(c.page).empty());
    EXPECT_EQ(bound.frame()->target(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Pages, CanvasToolPlacement, ::testing::ValuesIn(kPages),
                         [](const auto &info) { return std::string(info.param.name); });

// Independently of the conversions: the top-left corner of a page turned by 90° shows the bottom
// left of its crop box, and a text box placed there lands in that corner of the page, 40 × 200
// there (200 × 40 as shown).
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
    expectRect(made[0].rect(), QRectF(100, 150, 40, 200));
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
