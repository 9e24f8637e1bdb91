#include "canvas/FieldOverlay.h"

#include "document/SystemColor.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/view/PdfView.h"
#include "support/PageViewTesting.h"
#include "support/TextContrast.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace {

class FieldOverlayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view.resize(700, 900);
        view.show();
        view.setDocument(platform::PdfDocument::fromData(testsupport::numberedPages(3)));
        view.setScaleFactor(1.0);
        ASSERT_TRUE(testsupport::waitUntil([&] { return !view.visiblePages().empty(); }));
        overlay.setActive(true);
        overlay.onSelect = [this](const FieldBox &box) { events.append(QStringLiteral("select ") + box.id); };
        overlay.onBackgroundClick = [this] { events.append(QStringLiteral("background")); };
        overlay.onPlace = [this](int page, const QRectF &rect) { placed.append({page, rect}); };
    }

    QPointF view0(QPointF pagePoint, int page = 0) const { return view.convertToView(pagePoint, page); }

    void click(QPointF at)
    {
        overlay.mousePress(at);
        overlay.mouseRelease(at);
    }

    platform::PdfView view;
    FieldOverlay overlay{view};
    QStringList events;
    QList<std::pair<int, QRectF>> placed;
};

FieldBox box(const char *id, int page, QRectF rect, QColor color = Qt::blue)
{
    return FieldBox{QString::fromLatin1(id), page, rect, color, QStringLiteral("Signatur · Anna")};
}

TEST_F(FieldOverlayTest, BoxesAreHitFourPagePointsBeyondTheirEdgesTheTopOneFirst)
{
    overlay.setBoxes({box("a", 0, QRectF(100, 600, 200, 50)), box("b", 0, QRectF(250, 600, 100, 50)),
                      box("c", 1, QRectF(100, 600, 200, 50))});
    click(view0(QPointF(97, 620)));  // 3 points left of a
    click(view0(QPointF(95, 620)));  // 5 points left: the page
    click(view0(QPointF(270, 620))); // a and b overlap: b is drawn last
    click(view0(QPointF(150, 652)));
    EXPECT_EQ(events, (QStringList{"select a", "background", "select b", "select a"}));
    EXPECT_TRUE(placed.isEmpty()); // not placing
}

TEST_F(FieldOverlayTest, PlacingReportsClicksAsZeroSizeAndDragsAsRectanglesInThePressedPage)
{
    overlay.setPlacing(true);
    overlay.setBoxes({box("a", 0, QRectF(100, 600, 200, 50))});
    // A press on a box selects it and places nothing.
    click(view0(QPointF(150, 620)));
    EXPECT_EQ(events, QStringList{"select a"});
    EXPECT_TRUE(placed.isEmpty());

    // 5.9 view points is a click at the press, 6.0 a drag.
    const QPointF start = view0(QPointF(100, 300));
    overlay.mousePress(start);
    EXPECT_EQ(events.last(), QStringLiteral("background"));
    EXPECT_TRUE(overlay.isDragging());
    overlay.mouseRelease(start + QPointF(5.9, 0));
    ASSERT_EQ(placed.size(), 1);
    EXPECT_EQ(placed[0].first, 0);
    EXPECT_NEAR(placed[0].second.x(), 100, 1e-6);
    EXPECT_NEAR(placed[0].second.y(), 300, 1e-6);
    EXPECT_EQ(placed[0].second.size(), QSizeF(0, 0));
    EXPECT_FALSE(overlay.isDragging());

    overlay.mousePress(start);
    overlay.mouseRelease(start + QPointF(6.0, 0));
    ASSERT_EQ(placed.size(), 2);
    EXPECT_NEAR(placed[1].second.width(), 6.0 / view.pixelsPerPoint(), 1e-6);

    // Mirrored drags report the same rectangle.
    const QPointF a = view0(QPointF(100, 300)), b = view0(QPointF(200, 250));
    overlay.mousePress(a);
    overlay.mouseMove(b);
    overlay.mouseRelease(b);
    overlay.mousePress(b);
    overlay.mouseRelease(a);
    ASSERT_EQ(placed.size(), 4);
    EXPECT_EQ(placed[2].second, placed[3].second);
    EXPECT_NEAR(placed[2].second.x(), 100, 1e-6);
    EXPECT_NEAR(placed[2].second.y(), 250, 1e-6);
    EXPECT_NEAR(placed[2].second.width(), 100, 1e-6);
    EXPECT_NEAR(placed[2].second.height(), 50, 1e-6);
}

TEST_F(FieldOverlayTest, ADragIntoTheNextPageBelongsToThePagePressedOn)
{
    overlay.setPlacing(true);
    const QPointF start = view0(QPointF(100, 50), 0);
    const QPointF end = view0(QPointF(150, 700), 1);
    overlay.mousePress(start);
    overlay.mouseRelease(end);
    ASSERT_EQ(placed.size(), 1);
    EXPECT_EQ(placed[0].first, 0);
    EXPECT_NEAR(placed[0].second.x(), 100, 1e-6);
    EXPECT_LT(placed[0].second.y(), 0); // below page 1's bottom, in page 1's space
}

TEST_F(FieldOverlayTest, AtZoomTwoThreePagePointsAreADrag)
{
    view.setScaleFactor(2.0);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !view.visiblePages().empty(); }));
    overlay.setPlacing(true);
    const QPointF start = view0(QPointF(100, 700));
    overlay.mousePress(start);
    overlay.mouseRelease(view0(QPointF(103, 700)));
    ASSERT_EQ(placed.size(), 1);
    EXPECT_NEAR(placed[0].second.width(), 3, 1e-6);
}

TEST_F(FieldOverlayTest, InactiveOverlaysAndPointsBetweenPagesTakeNoPress)
{
    EXPECT_TRUE(overlay.hitTest(view0(QPointF(100, 100))));
    const QRectF first = view.pageRect(0), second = view.pageRect(1);
    EXPECT_FALSE(overlay.hitTest(QPointF(first.center().x(), (first.bottom() + second.top()) / 2)));
    overlay.setActive(false);
    EXPECT_FALSE(overlay.hitTest(view0(QPointF(100, 100))));
}

TEST_F(FieldOverlayTest, UpdatingABoxMovesItAndAnUnknownIdChangesNothing)
{
    overlay.setBoxes({box("a", 0, QRectF(100, 600, 200, 50)), box("a", 0, QRectF(0, 0, 10, 10))});
    overlay.updateBox(QStringLiteral("a"), QRectF(10, 20, 30, 40));
    overlay.updateBox(QStringLiteral("x"), QRectF(1, 1, 1, 1));
    EXPECT_EQ(overlay.boxes()[0].rect, QRectF(10, 20, 30, 40));
    EXPECT_EQ(overlay.boxes()[1].rect, QRectF(0, 0, 10, 10));
}

TEST_F(FieldOverlayTest, LabelsShowOnlyWhereTheyFit)
{
    EXPECT_EQ(FieldOverlay::labelFontSize(40), 11);
    EXPECT_EQ(FieldOverlay::labelFontSize(10), 7);
    EXPECT_DOUBLE_EQ(FieldOverlay::labelFontSize(20), 9);
    // A box 12 wide, or no taller than its font, is drawn without text: only fill and border.
    auto inkOf = [](const QRectF &rect) {
        QImage image(200, 100, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        FieldOverlay::drawBox(painter, rect, QColor(0, 122, 255), QStringLiteral("WWWW"), false);
        painter.end();
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 80; // the label's shade, darker than the border
        return dark;
    };
    EXPECT_GT(inkOf(QRectF(10, 10, 120, 30)), 0);
    EXPECT_EQ(inkOf(QRectF(10, 10, 12, 30)), 0);
    EXPECT_EQ(inkOf(QRectF(10, 10, 120, 7)), 0);
}

// Over every box width a label is shown whole when it fits and cut with "…" when it does not,
// never wider than the room inside the box; it stays within the box's drawing too: no ink right of
// the box's inner edge.
TEST_F(FieldOverlayTest, ALabelWiderThanItsBoxIsCutWithAnEllipsisAtEveryWidth)
{
    const QString label = QStringLiteral("Signatur · Cecilia Långnamnsdotter-Wikström af Östergötland");
    const QFont base = overlay.font();
    for (int height : {12, 24, 40}) {
        QFont font = base;
        font.setPixelSize(std::max(1, int(std::lround(FieldOverlay::labelFontSize(height)))));
        font.setWeight(QFont::Medium);
        const QFontMetricsF metrics(font);
        for (int width = 1; width <= 600; ++width) {
            SCOPED_TRACE(testing::Message() << width << " × " << height);
            const QRectF rect(10, 10, width, height);
            const QString shown = FieldOverlay::shownLabel(label, rect, base);
            if (!FieldOverlay::hasLabelRoom(rect)) {
                EXPECT_TRUE(shown.isEmpty());
                continue;
            }
            const double room = width - 10;
            if (metrics.horizontalAdvance(label) <= room) {
                EXPECT_EQ(shown, label);
                continue;
            }
            // A box with no room even for "…" shows nothing.
            if (shown.isEmpty()) {
                EXPECT_GT(metrics.horizontalAdvance(QStringLiteral("…")), room);
                continue;
            }
            ASSERT_TRUE(shown.endsWith(QStringLiteral("…"))) << shown.toStdString();
            // Qt cuts by its own rounded advances: within a pixel of the room, inside the padding.
            EXPECT_LE(metrics.horizontalAdvance(shown), room + 1);
            EXPECT_TRUE(label.startsWith(shown.chopped(1))) << shown.toStdString();
        }
    }
    // In the picture: a narrow box's label ends inside it.
    QImage image(400, 60, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(base);
    const QRectF narrow(10, 10, 120, 30);
    FieldOverlay::drawBox(painter, narrow, QColor(0, 122, 255), label, false);
    painter.end();
    for (int y = 0; y < image.height(); ++y)
        for (int x = int(narrow.right()) + 2; x < image.width(); ++x)
            ASSERT_EQ(image.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
}

// A box's label reads at 4.5:1 on its fill in every colour a party or an unassigned field takes,
// selected or not, measured in a picture of the box on a white page.
TEST_F(FieldOverlayTest, LabelsReadOnTheirBoxInEveryColour)
{
    for (const QColor &color : {SystemColor::blue(), SystemColor::green(), SystemColor::orange(),
                                SystemColor::purple(), SystemColor::pink(), SystemColor::teal(),
                                SystemColor::gray(), SystemColor::red(), SystemColor::yellow()}) {
        for (const bool editing : {false, true}) {
            SCOPED_TRACE(color.name().toStdString() + (editing ? " editing" : ""));
            QImage image(200, 60, QImage::Format_ARGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            const QRectF rect(10, 10, 180, 40);
            FieldOverlay::drawBox(painter, rect, color, QStringLiteral("Signatur · Anna"), editing);
            painter.end();
            EXPECT_GE(textcontrast::measuredContrast(image, rect.toRect().adjusted(4, 4, -4, -4)),
                      kReadableContrast);
        }
    }
}

TEST_F(FieldOverlayTest, OnlyBoxesOnVisiblePagesAreDrawn)
{
    overlay.setBoxes({box("a", 0, QRectF(100, 600, 200, 50), Qt::red),
                      box("z", 2, QRectF(100, 600, 200, 50), Qt::red),
                      box("bad", 7, QRectF(0, 0, 50, 50), Qt::red)});
    const std::vector<int> visible = view.visiblePages();
    ASSERT_EQ(std::count(visible.begin(), visible.end(), 2), 0);
    QImage image(view.viewport()->size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    overlay.paintBoxes(painter, QRectF(image.rect()));
    painter.end();
    const QRectF drawn = view.convertToView(QRectF(100, 600, 200, 50), 0);
    EXPECT_EQ(QColor(image.pixel(drawn.center().toPoint())).red(), 255);
    EXPECT_LT(QColor(image.pixel(drawn.center().toPoint())).green(), 255);
}

} // namespace
