#include "PdfViewTestSupport.h"
#include "platform/pdf/text/PdfPageSearch.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using platform::PdfDocument;
using platform::PdfView;
using testsupport::PdfFixture;

namespace {

struct RotationCase {
    const char *name;
    QByteArray mediaBox;
    QByteArray pageExtra;
    QSizeF shownSize; // points
};

class PdfViewRotation : public ::testing::TestWithParam<RotationCase> {};

bool isDark(QRgb pixel)
{
    return qGray(pixel) < 80;
}

} // namespace

// A black square drawn at a known place in page space shows up where convertToView says, on
// rotated pages and on boxes that do not start at the origin.
TEST_P(PdfViewRotation, ConversionsMatchWhatIsDrawn)
{
    const RotationCase &c = GetParam();
    PdfFixture pdf;
    // The square spans 40 points from (x0+100, y0+200) of the media box.
    const QRectF square(100, 200, 40, 40);
    const QList<QByteArray> origin = c.mediaBox.mid(1).split(' ');
    const double x0 = origin[0].toDouble(), y0 = origin[1].toDouble();
    pdf.addPage("0 g " + QByteArray::number(x0 + 100) + " " + QByteArray::number(y0 + 200) + " 40 40 re f",
                c.pageExtra, c.mediaBox);
    PdfView view;
    view.resize(900, 1000);
    view.show();
    view.setDocument(PdfDocument::fromData(pdf.build()));
    view.setScaleFactor(1.0);
    ASSERT_TRUE(pdfviewtest::waitForRender(view));

    const double unit = view.logicalDpiX() / 72.0;
    EXPECT_DOUBLE_EQ(view.pixelsPerPoint(), unit);
    EXPECT_NEAR(view.pageRect(0).width(), c.shownSize.width() * unit, 0.5);
    EXPECT_NEAR(view.pageRect(0).height(), c.shownSize.height() * unit, 0.5);
    const QRectF inPage = square.translated(x0, y0);
    const QRectF shown = view.convertToView(inPage, 0);
    EXPECT_NEAR(shown.width(), 40 * unit, 0.01);
    EXPECT_NEAR(shown.height(), 40 * unit, 0.01);
    const QRectF back = view.convertToPage(shown, 0);
    EXPECT_NEAR(back.left(), inPage.left(), 1e-6);
    EXPECT_NEAR(back.top(), inPage.top(), 1e-6);

    const QImage image = view.viewport()->grab().toImage();
    EXPECT_TRUE(isDark(image.pixel(shown.center().toPoint())));
    EXPECT_FALSE(isDark(image.pixel((shown.topLeft() - QPointF(6, 6)).toPoint())));
    EXPECT_FALSE(isDark(image.pixel((shown.bottomRight() + QPointF(6, 6)).toPoint())));
    EXPECT_EQ(view.pageAt(shown.center()), 0);
    EXPECT_EQ(view.pageAt(QPointF(2, 2)), -1);
}

INSTANTIATE_TEST_SUITE_P(
    RotationsAndOrigins, PdfViewRotation,
    ::testing::Values(RotationCase{"plain", "[0 0 600 800]", "", QSizeF(600, 800)},
                      RotationCase{"rotated90", "[0 0 600 800]", "/Rotate 90", QSizeF(800, 600)},
                      RotationCase{"rotated180", "[0 0 600 800]", "/Rotate 180", QSizeF(600, 800)},
                      RotationCase{"rotated270", "[0 0 600 800]", "/Rotate 270", QSizeF(800, 600)},
                      RotationCase{"offsetOrigin", "[50 -30 650 770]", "", QSizeF(600, 800)},
                      RotationCase{"offsetRotated", "[50 -30 650 770]", "/Rotate 90", QSizeF(800, 600)}),
    [](const auto &info) { return std::string(info.param.name); });

// Zooming keeps the page point under the anchor in place and steps by 1.25; fit-width fills the
// viewport's width with the page and its margins.
TEST(PdfViewZoom, StepsAnchorAndFitWidth)
{
    PdfView view;
    view.resize(700, 600);
    view.show();
    view.setDocument(PdfDocument::fromData(testsupport::numberedPages(5)));
    QSignalSpy scaleSpy(&view, &PdfView::scaleChanged);

    const QPointF anchor(300, 250);
    const int page = view.pageAt(anchor);
    ASSERT_GE(page, 0);
    const QPointF pagePoint = view.convertToPage(anchor, page);
    view.setScaleFactor(2.0, anchor);
    EXPECT_DOUBLE_EQ(view.scaleFactor(), 2.0);
    EXPECT_EQ(scaleSpy.count(), 1);
    const QPointF again = view.convertToView(pagePoint, page);
    EXPECT_NEAR(again.x(), anchor.x(), 1.0);
    EXPECT_NEAR(again.y(), anchor.y(), 1.0);

    view.zoomIn();
    EXPECT_DOUBLE_EQ(view.scaleFactor(), 2.5);
    view.zoomOut();
    view.zoomOut();
    EXPECT_DOUBLE_EQ(view.scaleFactor(), 1.6);
    view.setScaleFactor(50);
    EXPECT_DOUBLE_EQ(view.scaleFactor(), PdfView::maxScale);
    view.setScaleFactor(0.001);
    EXPECT_DOUBLE_EQ(view.scaleFactor(), PdfView::minScale);

    view.setScaleFactor(view.scaleToFitWidth(0));
    EXPECT_NEAR(view.pageRect(0).width() + 2 * PdfView::sideInset * view.pixelsPerPoint(),
                view.viewport()->width(), 0.5);
    EXPECT_EQ(view.horizontalScrollBar()->maximum(), 0);
}

// At 100 % a page has its real size on the screen: an A4 page (595.28 points, 210 mm) is 794
// pixels wide at 96 dpi, as other readers on this desktop show it. Fit width still fits.
TEST(PdfViewZoom, AtOneHundredPercentAPageHasItsRealSize)
{
    PdfFixture pdf;
    pdf.addPage("", "", "[0 0 595.28 841.89]");
    PdfView view;
    view.resize(1000, 900);
    view.show();
    view.setDocument(PdfDocument::fromData(pdf.build()));
    ASSERT_EQ(view.logicalDpiX(), 96);
    view.setScaleFactor(1.0);
    EXPECT_EQ(std::lround(view.pageRect(0).width()), 794);
    EXPECT_EQ(std::lround(view.pageRect(0).height()), 1123);
    view.setScaleFactor(2.0);
    EXPECT_EQ(std::lround(view.pageRect(0).width()), 1587);

    view.setScaleFactor(view.scaleToFitWidth(0));
    EXPECT_NEAR(view.pageRect(0).left() - PdfView::sideInset * view.pixelsPerPoint(), 0, 0.5);
    EXPECT_NEAR(view.pageRect(0).right() + PdfView::sideInset * view.pixelsPerPoint(),
                view.viewport()->width(), 0.5);
    EXPECT_EQ(view.horizontalScrollBar()->maximum(), 0);
}

// The current page is the one crossing the viewport's middle line; going to a page puts its top
// at the top of the viewport and makes it current.
TEST(PdfViewPages, CurrentPageFollowsScrollingAndGoToPage)
{
    PdfView view;
    view.resize(600, 500);
    view.show();
    view.setDocument(PdfDocument::fromData(testsupport::numberedPages(12)));
    view.setScaleFactor(0.5);
    QSignalSpy pageSpy(&view, &PdfView::pageChanged);
    EXPECT_EQ(view.currentPageIndex(), 0);

    view.goToPage(7);
    EXPECT_EQ(view.currentPageIndex(), 7);
    EXPECT_NEAR(view.pageRect(7).top(), 0, 1.0);
    EXPECT_EQ(pageSpy.count(), 1);

    // Scroll so the middle line crosses page 3.
    const double middle = view.viewport()->height() / 2.0;
    const QRectF third = view.pageRect(3);
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->value() + int(third.center().y() - middle));
    EXPECT_EQ(view.currentPageIndex(), 3);
    EXPECT_EQ(pageSpy.count(), 2);

    view.scrollToTop();
    EXPECT_EQ(view.verticalScrollBar()->value(), 0);
    EXPECT_EQ(view.currentPageIndex(), 0);

    std::vector<int> visible = view.visiblePages();
    ASSERT_FALSE(visible.empty());
    EXPECT_EQ(visible.front(), 0);

    view.goToPage(99); // no such page
    EXPECT_EQ(view.currentPageIndex(), 0);
}

// Single-page layout shows only the current page; paging moves through the document.
TEST(PdfViewPages, SinglePageLayoutShowsOnePage)
{
    PdfView view;
    view.resize(600, 500);
    view.show();
    view.setDocument(PdfDocument::fromData(testsupport::numberedPages(4)));
    view.setScaleFactor(0.4);
    view.setDisplayMode(PdfView::DisplayMode::SinglePage);
    EXPECT_EQ(view.visiblePages(), std::vector<int>{0});
    view.goToPage(2);
    EXPECT_EQ(view.currentPageIndex(), 2);
    EXPECT_EQ(view.visiblePages(), std::vector<int>{2});
    EXPECT_EQ(view.pageAt(view.pageRect(2).center()), 2);
    view.setDisplayMode(PdfView::DisplayMode::SinglePageContinuous);
    EXPECT_EQ(view.currentPageIndex(), 2);
    EXPECT_NEAR(view.pageRect(2).top(), 0, 1.0);
}

// Going to a selection off screen brings its line into the viewport.
TEST(PdfViewPages, GoToSelectionScrollsItIntoView)
{
    PdfView view;
    view.resize(600, 400);
    view.show();
    const PdfDocument doc = PdfDocument::fromData(testsupport::numberedPages(10));
    view.setDocument(doc);
    const auto hits = platform::find(doc.page(8), "new world");
    ASSERT_EQ(hits.size(), 1u);
    const QRectF before = view.convertToView(hits[0].rects.front(), 8);
    EXPECT_GT(before.top(), view.viewport()->height());
    view.goToSelection(hits[0]);
    const QRectF after = view.convertToView(hits[0].rects.front(), 8);
    EXPECT_TRUE(QRectF(view.viewport()->rect()).contains(after));
    EXPECT_EQ(view.currentPageIndex(), 8);
}

// Home and End, alone or with Ctrl, go to the first and the last page in both layouts.
TEST(PdfViewPages, HomeAndEndGoToTheFirstAndLastPage)
{
    const struct {
        PdfView::DisplayMode mode;
        Qt::KeyboardModifiers modifiers;
    } cases[] = {
        {PdfView::DisplayMode::SinglePageContinuous, Qt::NoModifier},
        {PdfView::DisplayMode::SinglePageContinuous, Qt::ControlModifier},
        {PdfView::DisplayMode::SinglePage, Qt::NoModifier},
        {PdfView::DisplayMode::SinglePage, Qt::ControlModifier},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "single page " << (c.mode == PdfView::DisplayMode::SinglePage)
                                        << ", modifiers " << int(c.modifiers));
        PdfView view;
        view.resize(600, 500);
        view.show();
        view.setDocument(PdfDocument::fromData(testsupport::numberedPages(9)));
        view.setScaleFactor(0.5);
        view.setDisplayMode(c.mode);
        view.goToPage(4);

        QTest::keyClick(&view, Qt::Key_End, c.modifiers);
        EXPECT_EQ(view.currentPageIndex(), 8);
        EXPECT_TRUE(QRectF(view.viewport()->rect()).intersects(view.pageRect(8)));
        QTest::keyClick(&view, Qt::Key_End, c.modifiers);
        EXPECT_EQ(view.currentPageIndex(), 8);

        QTest::keyClick(&view, Qt::Key_Home, c.modifiers);
        EXPECT_EQ(view.currentPageIndex(), 0);
        EXPECT_EQ(view.verticalScrollBar()->value(), 0);
        EXPECT_TRUE(QRectF(view.viewport()->rect()).intersects(view.pageRect(0)));
    }
}

// Pages share their geometry where they have the same shape: in a document of many shapes (more
// than the view compares a new one with), each page keeps its own size and rotation, also where a
// page's shape came earlier in the document.
TEST(PdfViewPages, EachPageKeepsItsOwnShapeAmongMany)
{
    PdfFixture pdf;
    constexpr int kPages = 30;
    for (int i = 0; i < kPages; ++i) {
        const int width = 300 + 40 * (i % 5);
        const QByteArray rotate = "/Rotate " + QByteArray::number(90 * ((i / 5) % 4));
        pdf.addPage("0 g 10 10 50 50 re f", rotate, "[0 0 " + QByteArray::number(width) + " 500]");
    }
    const PdfDocument document = PdfDocument::fromData(pdf.build());
    PdfView view;
    view.resize(900, 1000);
    view.show();
    view.setDocument(document);
    view.setScaleFactor(1.0);
    ASSERT_TRUE(pdfviewtest::waitForRender(view));

    const std::vector<platform::PageGeometry> truth = platform::PageGeometry::ofAll(document);
    ASSERT_EQ(view.pageCount(), kPages);
    const double unit = view.pixelsPerPoint();
    const QPointF point(20, 30); // in page space
    for (int i = 0; i < kPages; ++i) {
        SCOPED_TRACE(i);
        const platform::PageGeometry &page = truth[size_t(i)];
        EXPECT_NEAR(view.pageRect(i).width(), page.size.width() * unit, 0.5);
        EXPECT_NEAR(view.pageRect(i).height(), page.size.height() * unit, 0.5);
        const QPointF shown = view.convertToView(point, i);
        EXPECT_NEAR(shown.x(), view.pageRect(i).left() + page.toDisplay.map(point).x() * unit, 1e-6);
        EXPECT_NEAR(shown.y(), view.pageRect(i).top() + page.toDisplay.map(point).y() * unit, 1e-6);
        const QPointF back = view.convertToPage(shown, i);
        EXPECT_NEAR(back.x(), point.x(), 1e-6);
        EXPECT_NEAR(back.y(), point.y(), 1e-6);
    }
}
