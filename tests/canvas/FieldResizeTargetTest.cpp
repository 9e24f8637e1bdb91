// A placed field as the frame holds it: there while its page is in the view's document.
#include "ToolCanvas.h"

#include "canvas/FieldResizeTarget.h"

#include <gtest/gtest.h>

using canvastest::ToolCanvas;

TEST(FieldResizeTarget, IsThereWhileItsPageIs)
{
    ToolCanvas bound(testsupport::numberedPages(2));
    struct Case {
        int page;
        bool there;
    };
    for (const Case c : {Case{0, true}, Case{1, true}, Case{2, false}, Case{-1, false}}) {
        SCOPED_TRACE(c.page);
        FieldResizeTarget target(QStringLiteral("f"), c.page, QRectF(10, 20, 30, 40), bound.view());
        EXPECT_EQ(target.pageIndex().has_value(), c.there);
        EXPECT_EQ(target.isValid(), c.there);
        EXPECT_FALSE(target.isAnnotation());
    }
    FieldResizeTarget target(QStringLiteral("f"), 0, QRectF(10, 20, 30, 40), bound.view());
    target.setBounds(QRectF(1, 2, 3, 4));
    EXPECT_EQ(target.bounds(), QRectF(1, 2, 3, 4));
    EXPECT_EQ(target.id(), QStringLiteral("f"));

    // Without a view the page is gone.
    EXPECT_FALSE(FieldResizeTarget(QStringLiteral("f"), 0, QRectF(), nullptr).pageIndex());
}
