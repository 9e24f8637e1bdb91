// The placed-field slot of the input chain and the frame's reports about a framed field.
#include "ToolCanvas.h"

#include <QTest>

#include <gtest/gtest.h>

using canvastest::ToolCanvas;

namespace {

// A field overlay as the signing code makes it: it paints nothing here and counts what reaches it.
class CountingFieldOverlay : public QWidget, public CanvasInputHandler {
public:
    bool press(const CanvasMouse &) override
    {
        ++presses;
        return true;
    }
    void drag(const CanvasMouse &) override { ++drags; }
    void release(const CanvasMouse &) override { ++releases; }

    int presses = 0;
    int drags = 0;
    int releases = 0;
};

// A placed field as the frame sees it.
class FieldTarget : public ResizableTarget {
public:
    std::optional<int> pageIndex() const override { return 0; }
    QRectF bounds() const override { return rect; }
    void setBounds(const QRectF &bounds) override { rect = bounds; }
    bool isAnnotation() const override { return false; }

    QRectF rect{200, 300, 160, 60};
};

} // namespace

// With the fields tool a press goes past the tool and the (empty) frame to the field overlay,
// which then gets the drag and the release; with the select tool off the pages it does too.
TEST(CanvasFieldSlot, PressesTheToolLeavesReachTheFieldOverlay)
{
    ToolCanvas bound(testsupport::numberedPages(1));
    auto *fields = new CountingFieldOverlay;
    bound.canvas.setFieldOverlay(fields);
    bound.setTool(ActiveTool::fields);
    const QPointF at = bound.show(0, QPointF(300, 400));
    bound.drag(at, at + QPointF(40, 20));
    EXPECT_EQ(fields->presses, 1);
    EXPECT_EQ(fields->drags, 4);
    EXPECT_EQ(fields->releases, 1);
    EXPECT_FALSE(bound.view()->hasSelection());

    // A tool that acts takes the press first.
    bound.setTool(ActiveTool::addText);
    bound.click(at);
    EXPECT_EQ(fields->presses, 1);
    EXPECT_EQ(bound.annotations(0).size(), 1u);
}

// A framed field has no margin; a drag inside it moves it and is committed once at the release;
// the delete key asks the field's owner and removes nothing from the page.
TEST(CanvasFieldSlot, FramedFieldReportsMovesAndDeletion)
{
    ToolCanvas bound(testsupport::numberedPages(1));
    auto target = std::make_shared<FieldTarget>();
    int changed = 0, committed = 0, deleted = 0, deselected = 0;
    PDFKitView::Coordinator *coordinator = bound.canvas.coordinator();
    coordinator->fieldFrame.changed = [&](ResizableTarget &) { ++changed; };
    coordinator->fieldFrame.committed = [&](ResizableTarget &) { ++committed; };
    coordinator->fieldFrame.deleted = [&](ResizableTarget &) { return ++deleted, true; };
    coordinator->fieldFrame.deselected = [&](ResizableTarget &) { ++deselected; };
    bound.show(0, QPointF(280, 330));
    coordinator->selectTarget(target);
    EXPECT_EQ(*bound.frame()->frameRect(), *bound.frame()->targetViewRect());

    bound.drag(bound.at(0, QPointF(280, 330)), bound.at(0, QPointF(300, 320)));
    EXPECT_NEAR(target->rect.x(), 220, 0.05);
    EXPECT_NEAR(target->rect.y(), 290, 0.05);
    EXPECT_EQ(changed, 4);
    EXPECT_EQ(committed, 1);

    QTest::keyClick(bound.frame(), Qt::Key_Delete);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(deselected, 1);
    EXPECT_EQ(bound.frame()->target(), nullptr);
}
