// Where an editor popover goes next to what it edits: on the screen's available geometry and within
// the page view, never over its anchor, below it when there is room, else above, else beside it.
#include "canvas/PopoverPlacement.h"
#include "canvas/SignaturePanelViewController.h"
#include "canvas/StickyNoteViewController.h"
#include "canvas/TextBoxEditViewController.h"
#include "support/WaitLimit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

enum class Side { below, above, right, left };

const char *name(Side side)
{
    switch (side) {
    case Side::below:
        return "below";
    case Side::above:
        return "above";
    case Side::right:
        return "right";
    case Side::left:
        return "left";
    }
    return "?";
}

Side sideOf(const QRect &frame, const QRect &anchor)
{
    if (frame.top() > anchor.bottom())
        return Side::below;
    if (frame.bottom() < anchor.top())
        return Side::above;
    return frame.left() > anchor.right() ? Side::right : Side::left;
}

// A second screen right of a first one, under a panel 28 pixels high: global coordinates that do
// not start at 0 catch a placement that forgets the screen's origin.
const QRect kAvailable(1280, 28, 1920, 1052);

QRect point(int x, int y)
{
    return QRect(x, y, 1, 1);
}

struct PlacementCase {
    const char *what;
    QRect anchor;
    QSize size;
    Side side;
};

const QSize kComment(260, 170);
const QSize kTextBoxEditor(300, 200);
const QSize kSignature(360, 290);

const PlacementCase kPlacements[] = {
    {"point in the middle", point(2240, 500), kSignature, Side::below},
    {"point at the top edge", point(2240, 29), kSignature, Side::below},
    {"point near the bottom edge", point(2240, 1060), kSignature, Side::above},
    {"point on the last row", point(2240, 1079), kComment, Side::above},
    {"point at the left edge", point(1281, 500), kSignature, Side::below},
    {"point at the right edge", point(3198, 500), kSignature, Side::below},
    {"point in the bottom-left corner", point(1282, 1075), kTextBoxEditor, Side::above},
    {"point in the bottom-right corner", point(3195, 1075), kTextBoxEditor, Side::above},
    {"point in the top-right corner", point(3195, 30), kComment, Side::below},
    {"box near the bottom edge", QRect(2000, 950, 267, 53), kTextBoxEditor, Side::above},
    {"box at the top edge", QRect(2000, 28, 267, 53), kTextBoxEditor, Side::below},
    {"box just too low for room below", QRect(2000, 720, 267, 170), kTextBoxEditor, Side::above},
    {"tall box in the middle", QRect(2000, 200, 267, 800), kTextBoxEditor, Side::right},
    {"tall box at the right edge", QRect(2900, 100, 280, 900), kTextBoxEditor, Side::left},
    {"box as tall as the screen at the left edge", QRect(1280, 28, 400, 1052), kSignature, Side::right},
    {"signature on the last rows", QRect(2800, 1040, 300, 40), kSignature, Side::above},
};

} // namespace

TEST(PopoverPlacement, OnTheScreenOffTheAnchorBelowAboveOrBeside)
{
    for (const PlacementCase &c : kPlacements) {
        SCOPED_TRACE(c.what);
        const QRect frame = popoverFrame(c.size, c.anchor, kAvailable);
        EXPECT_EQ(frame.size(), c.size);
        EXPECT_TRUE(kAvailable.contains(frame));
        EXPECT_FALSE(frame.intersects(c.anchor));
        EXPECT_STREQ(name(sideOf(frame, c.anchor)), name(c.side));
        const int gap = c.side == Side::below   ? frame.top() - c.anchor.bottom()
                        : c.side == Side::above ? c.anchor.top() - frame.bottom()
                        : c.side == Side::right ? frame.left() - c.anchor.right()
                                                : c.anchor.left() - frame.right();
        // Close to what it edits.
        EXPECT_GE(gap, 2);
        EXPECT_LE(gap, 8);
    }
}

// With room on both sides, the popover is centred on its anchor along the other axis.
TEST(PopoverPlacement, CentredOnTheAnchorWhereThereIsRoom)
{
    const QRect point = ::point(2240, 500);
    EXPECT_NEAR(popoverFrame(kSignature, point, kAvailable).center().x(), point.center().x(), 1);
    const QRect low(2000, 950, 267, 53);
    EXPECT_NEAR(popoverFrame(kTextBoxEditor, low, kAvailable).center().x(), low.center().x(), 1);
    const QRect tall(2000, 200, 267, 800);
    EXPECT_NEAR(popoverFrame(kTextBoxEditor, tall, kAvailable).center().y(), tall.center().y(), 1);
}

// Where it fits nowhere (an anchor that covers the screen, or a popover larger than it), it stays
// on the screen, starting at its top-left corner when it is larger.
TEST(PopoverPlacement, WhereNothingFitsItIsClampedOnTheScreen)
{
    const QRect covering = popoverFrame(kSignature, kAvailable, kAvailable);
    EXPECT_TRUE(kAvailable.contains(covering));
    const QRect small(0, 0, 320, 240);
    const QRect larger = popoverFrame(kSignature, point(100, 100), small);
    EXPECT_EQ(larger.topLeft(), small.topLeft());
}

// In a window laid out as the document window at 1024 × 768 and at 1366 × 768 scaled by 1.5
// (911 × 512 points): each editor popover, opened at points all over the page view (by its edges
// and corners too), stands within the page view, never over the column beside it; and the
// signature panel's captions are not covered by the controls under them.
TEST(PopoverPlacement, EachEditorStaysWithinThePageView)
{
    for (const QSize windowSize : {QSize(1024, 768), QSize(911, 512)}) {
        SCOPED_TRACE(windowSize.width());
        QWidget window;
        auto *row = new QHBoxLayout(&window);
        row->setContentsMargins(0, 0, 0, 0);
        auto *sidebar = new QWidget;
        sidebar->setFixedWidth(220);
        row->addWidget(sidebar);
        auto *view = new QWidget;
        row->addWidget(view, 1);
        window.resize(windowSize);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, testsupport::kWaitLimitMs));
        const QRect shown(view->mapToGlobal(QPoint()), view->size());
        std::vector<std::unique_ptr<QWidget>> popovers;
        popovers.push_back(std::make_unique<StickyNoteViewController>(view));
        popovers.push_back(std::make_unique<TextBoxEditViewController>(view));
        popovers.push_back(std::make_unique<SignaturePanelViewController>(view));
        static_cast<StickyNoteViewController *>(popovers[0].get())->loadView();
        static_cast<TextBoxEditViewController *>(popovers[1].get())->loadView();
        auto *signature = static_cast<SignaturePanelViewController *>(popovers[2].get());
        signature->loadView();
        for (const auto &popover : popovers) {
            for (const double fx : {0.0, 0.1, 0.5, 0.9, 1.0}) {
                for (const double fy : {0.0, 0.2, 0.5, 0.8, 1.0}) {
                    const QPointF at(std::min(fx * view->width(), view->width() - 1.0),
                                     std::min(fy * view->height(), view->height() - 1.0));
                    showPopover(popover.get(), view, pointAnchor(at));
                    EXPECT_TRUE(shown.contains(popover->geometry()))
                        << popover->metaObject()->className() << " at " << fx << "," << fy;
                    popover->hide();
                }
            }
        }
        // The panel's captions end above the controls under them.
        for (QLabel *caption : signature->findChildren<QLabel *>()) {
            if (caption->text() != QStringLiteral("Namn") && caption->text() != QStringLiteral("Storlek"))
                continue;
            EXPECT_GE(caption->height(), caption->sizeHint().height()) << caption->text().toStdString();
            for (QWidget *control : signature->findChildren<QWidget *>()) {
                if (control == caption || control->parentWidget() != signature ||
                    !control->isVisibleTo(signature) || qobject_cast<QLabel *>(control))
                    continue;
                EXPECT_FALSE(control->geometry().intersects(caption->geometry()))
                    << caption->text().toStdString() << " under " << control->metaObject()->className();
            }
        }
    }
}
