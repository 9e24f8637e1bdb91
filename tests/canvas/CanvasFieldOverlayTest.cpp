// The field overlay as a link of the canvas's input chain: real presses on the page view reach it
// only while it is active, on a turned page the reports are in that page's own space, and a press
// on a box selects it rather than placing.
#include "ToolCanvas.h"

#include "canvas/FieldOverlay.h"

#include <gtest/gtest.h>

namespace {

using canvastest::ToolCanvas;

struct Reports {
    QList<std::pair<int, QRectF>> placed;
    QStringList selected;
};

FieldOverlay *addOverlay(ToolCanvas &bound, Reports &reports)
{
    auto *overlay = new FieldOverlay(*bound.view());
    bound.canvas.setFieldOverlay(overlay);
    overlay->onPlace = [&reports](int page, const QRectF &rect) { reports.placed.append({page, rect}); };
    overlay->onSelect = [&reports](const FieldBox &box) { reports.selected.append(box.id); };
    return overlay;
}

TEST(CanvasFieldOverlayTest, PressesReachTheOverlayOnlyWhileItIsActive)
{
    ToolCanvas bound(canvastest::geometryPages());
    Reports reports;
    FieldOverlay *overlay = addOverlay(bound, reports);
    overlay->setPlacing(true);
    const QPointF point = bound.show(1, QPointF(300, 400));
    bound.click(point);
    EXPECT_TRUE(reports.placed.isEmpty()); // inactive: the press went on to the page view

    overlay->setActive(true);
    bound.click(point);
    ASSERT_EQ(reports.placed.size(), 1);
    EXPECT_EQ(reports.placed[0].first, 1);
    EXPECT_NEAR(reports.placed[0].second.x(), 300, 0.01);
    EXPECT_NEAR(reports.placed[0].second.y(), 400, 0.01);
    EXPECT_EQ(reports.placed[0].second.size(), QSizeF(0, 0));

    // A drag on the turned page reports its page-space rectangle.
    bound.drag(bound.at(1, QPointF(100, 100)), bound.at(1, QPointF(200, 150)));
    ASSERT_EQ(reports.placed.size(), 2);
    EXPECT_NEAR(reports.placed[1].second.x(), 100, 0.01);
    EXPECT_NEAR(reports.placed[1].second.y(), 100, 0.01);
    EXPECT_NEAR(reports.placed[1].second.width(), 100, 0.01);
    EXPECT_NEAR(reports.placed[1].second.height(), 50, 0.01);
    EXPECT_EQ(overlay->cursorAt(point), Qt::CrossCursor);

    // A box under the press is selected; nothing is placed.
    overlay->setBoxes({FieldBox{QStringLiteral("f"), 1, QRectF(280, 380, 50, 180), Qt::blue, QString()}});
    bound.click(point);
    EXPECT_EQ(reports.selected, QStringList{QStringLiteral("f")});
    EXPECT_EQ(reports.placed.size(), 2);
    overlay->setPlacing(false);
    EXPECT_FALSE(overlay->cursorAt(point));
}

} // namespace
