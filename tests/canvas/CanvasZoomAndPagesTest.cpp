#include "CanvasTestSupport.h"
#include "canvas/PDFKitViewCoordinator.h"
#include "document/PDFViewerViewModel.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QWheelEvent>

#include <gtest/gtest.h>

using platform::PdfDocument;

namespace {

struct FitCase {
    const char *name;
    QSize window;
    double expected; // < 0: the page 48 points narrower than the view
};

class CanvasFit : public ::testing::TestWithParam<FitCase> {};

} // namespace

// Without a stored default zoom the first page is fitted to the view's width less 48 points,
// never above 1.1, scrolled to the very top, and the fitted zoom reaches the tab's view model. The
// zoom counts from the page's real size on the screen (612 points are 816 pixels at 96 dpi).
TEST_P(CanvasFit, FitsTheFirstPageToTheWidth)
{
    const FitCase &c = GetParam();
    canvastest::removeDefaultZoom();
    PDFViewerViewModel model(1.0);
    PDFKitView canvas;
    canvas.resize(c.window);
    canvas.bindViewerViewModel(&model);
    canvas.setDocument(PdfDocument::fromData(testsupport::numberedPages(4)));
    canvas.show();
    QApplication::processEvents();

    const double expected =
        c.expected > 0 ? c.expected : (canvas.pdfView()->width() - 48.0) / (612.0 * canvastest::unit(canvas));
    EXPECT_NEAR(canvas.pdfView()->scaleFactor(), expected, 1e-9);
    if (c.expected < 0) {
        EXPECT_NEAR(canvas.pdfView()->pageRect(0).width(), canvas.pdfView()->width() - 48.0, 1e-6);
    }
    EXPECT_NEAR(model.scaleFactor(), expected, 1e-9);
    EXPECT_EQ(canvas.pdfView()->verticalScrollBar()->value(), 0);
    EXPECT_EQ(canvas.currentPageIndex(), 0);
}

INSTANTIATE_TEST_SUITE_P(Widths, CanvasFit,
                         ::testing::Values(FitCase{"narrow", QSize(500, 700), -1},
                                           FitCase{"wideStopsAt110", QSize(1400, 900), 1.1}),
                         [](const auto &info) { return std::string(info.param.name); });

// A view 100 points tall or less applies no zoom; the first larger layout does.
TEST(CanvasZoom, FitWaitsForAViewTallerThan100Points)
{
    canvastest::removeDefaultZoom();
    PDFViewerViewModel model(1.0);
    PDFKitView canvas;
    canvas.resize(500, 90);
    canvas.bindViewerViewModel(&model);
    canvas.setDocument(PdfDocument::fromData(testsupport::numberedPages(2)));
    canvas.show();
    QApplication::processEvents();
    EXPECT_FALSE(canvas.coordinator()->appliedScale.has_value());
    EXPECT_DOUBLE_EQ(model.scaleFactor(), 1.0);
    EXPECT_DOUBLE_EQ(canvas.pdfView()->scaleFactor(), 1.0);

    canvas.resize(500, 600);
    QApplication::processEvents();
    ASSERT_TRUE(canvas.coordinator()->appliedScale.has_value());
    EXPECT_NEAR(model.scaleFactor(), (canvas.pdfView()->width() - 48.0) / (612.0 * canvastest::unit(canvas)),
                1e-9);
}

// A fitted page is fitted again when the view gets narrower or wider (a column opened beside it),
// until the user zooms: from then on the view keeps the user's zoom at any width. Without a stored
// default zoom only.
TEST(CanvasZoom, AFittedPageFollowsTheViewsWidthUntilTheUserZooms)
{
    canvastest::removeDefaultZoom();
    PDFViewerViewModel model(1.0);
    PDFKitView canvas;
    canvas.resize(900, 700);
    canvas.bindViewerViewModel(&model);
    canvas.setDocument(PdfDocument::fromData(testsupport::numberedPages(3)));
    canvas.show();
    QApplication::processEvents();
    const auto fitted = [&] {
        return (canvas.pdfView()->width() - 48.0) / (612.0 * canvastest::unit(canvas));
    };
    EXPECT_NEAR(canvas.pdfView()->scaleFactor(), fitted(), 1e-9);

    for (const int width : {600, 750}) {
        canvas.resize(width, 700);
        QApplication::processEvents();
        // The width less the margins, or where the page's insets at a large zoom would need a
        // horizontal scroll bar, as far as none is needed.
        EXPECT_LE(canvas.pdfView()->scaleFactor(), fitted() + 1e-9) << width;
        EXPECT_NEAR(canvas.pdfView()->scaleFactor(), fitted(), 0.01) << width;
        EXPECT_NEAR(canvas.pdfView()->pageRect(0).width(), canvas.pdfView()->width() - 48.0, 5.0) << width;
        EXPECT_EQ(canvas.pdfView()->horizontalScrollBar()->maximum(), 0) << width;
        EXPECT_NEAR(model.scaleFactor(), canvas.pdfView()->scaleFactor(), 1e-9) << width;
    }

    model.zoomIn();
    const double zoomed = canvas.pdfView()->scaleFactor();
    canvas.resize(500, 700);
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(canvas.pdfView()->scaleFactor(), zoomed);
    EXPECT_DOUBLE_EQ(model.scaleFactor(), zoomed);
}

// "Anpassa till fönstret" fits the page's width to the view's, also above 110 % and with a stored
// default zoom, and keeps it fitted as the view's width changes, until the zoom is changed; a view
// not laid out yet is fitted once it is.
TEST(CanvasZoom, AskedFitFillsTheWidthAndFollowsItUntilTheUserZooms)
{
    SettingsStore::shared().setDefaultZoom(0.5);
    PDFViewerViewModel model(0.5);
    PDFKitView canvas;
    canvas.resize(1400, 80);
    canvas.bindViewerViewModel(&model);
    canvas.setDocument(PdfDocument::fromData(testsupport::numberedPages(3)));
    canvas.show();
    QApplication::processEvents();
    ASSERT_DOUBLE_EQ(canvas.pdfView()->scaleFactor(), 0.5);
    const auto fitted = [&] {
        return (canvas.pdfView()->width() - 48.0) / (612.0 * canvastest::unit(canvas));
    };

    model.fitToWidth();
    EXPECT_DOUBLE_EQ(canvas.pdfView()->scaleFactor(), 0.5) << "not laid out yet";
    canvas.resize(1400, 900);
    QApplication::processEvents();
    EXPECT_GT(fitted(), 1.1);
    for (const int width : {1400, 700, 1100}) {
        canvas.resize(width, 900);
        QApplication::processEvents();
        // The width less the margins, or where the page's insets at a large zoom would need a
        // horizontal scroll bar, as far as none is needed.
        EXPECT_LE(canvas.pdfView()->scaleFactor(), fitted() + 1e-9) << width;
        EXPECT_NEAR(canvas.pdfView()->scaleFactor(), fitted(), 0.01) << width;
        EXPECT_NEAR(canvas.pdfView()->pageRect(0).width(), canvas.pdfView()->width() - 48.0, 5.0) << width;
        EXPECT_EQ(canvas.pdfView()->horizontalScrollBar()->maximum(), 0) << width;
        EXPECT_NEAR(model.scaleFactor(), canvas.pdfView()->scaleFactor(), 1e-9) << width;
    }

    model.zoomOut();
    const double zoomed = canvas.pdfView()->scaleFactor();
    canvas.resize(800, 900);
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(canvas.pdfView()->scaleFactor(), zoomed);

    // Asked again, it fits again.
    model.fitToWidth();
    EXPECT_NEAR(canvas.pdfView()->scaleFactor(), fitted(), 1e-9);
    canvastest::removeDefaultZoom();
}

// With "settings.defaultZoom" stored the tab's own zoom is applied and nothing is fitted; then the
// view model's zoom steps reach the view, and the view's own zoom reaches the model.
TEST(CanvasZoom, StoredDefaultZoomAndTwoWaySync)
{
    SettingsStore::shared().setDefaultZoom(1.5);
    PDFViewerViewModel model(SettingsStore::shared().defaultZoom());
    PDFKitView canvas;
    canvas.resize(700, 800);
    canvas.bindViewerViewModel(&model);
    canvas.setDocument(PdfDocument::fromData(testsupport::numberedPages(3)));
    canvas.show();
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(canvas.pdfView()->scaleFactor(), 1.5);

    model.zoomIn();
    EXPECT_DOUBLE_EQ(canvas.pdfView()->scaleFactor(), 1.5 * 1.25);
    model.zoomOut();
    model.zoomOut();
    EXPECT_DOUBLE_EQ(canvas.pdfView()->scaleFactor(), 1.5 / 1.25);

    // Within 0.001 of the applied zoom nothing changes.
    const double applied = canvas.pdfView()->scaleFactor();
    model.setScaleFactor(applied + 0.0005);
    EXPECT_DOUBLE_EQ(canvas.pdfView()->scaleFactor(), applied);

    // Ctrl + wheel on the view zooms one step and writes the model.
    QWidget *port = canvas.pdfView()->viewport();
    const QPointF at(200, 200);
    QWheelEvent wheel(at, port->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(port, &wheel);
    EXPECT_NEAR(canvas.pdfView()->scaleFactor(), applied * 1.25, 1e-9);
    EXPECT_NEAR(model.scaleFactor(), applied * 1.25, 1e-9);
    canvastest::removeDefaultZoom();
}

// Scale notifications before the initial zoom settles do not reach the binding.
TEST(CanvasZoom, ScaleChangesBeforeSettlingAreIgnored)
{
    canvastest::removeDefaultZoom();
    PDFViewerViewModel model(1.0);
    PDFKitView canvas;
    canvas.resize(500, 60);
    canvas.bindViewerViewModel(&model);
    canvas.setDocument(PdfDocument::fromData(testsupport::numberedPages(2)));
    canvas.show();
    QApplication::processEvents();
    canvas.pdfView()->setScaleFactor(3.0);
    EXPECT_DOUBLE_EQ(model.scaleFactor(), 1.0);
}

// The bound page index follows scrolling; setting it moves the view; an index without a page is
// ignored.
TEST(CanvasPages, CurrentPageIndexBothWays)
{
    SettingsStore::shared().setDefaultZoom(0.5);
    PDFViewerViewModel model(0.5);
    PDFKitView canvas;
    canvas.resize(600, 500);
    canvas.bindViewerViewModel(&model);
    canvas.setDocument(PdfDocument::fromData(testsupport::numberedPages(10)));
    canvas.show();
    QApplication::processEvents();
    QSignalSpy written(&canvas, &PDFKitView::currentPageIndexChanged);

    canvas.setCurrentPageIndex(6);
    EXPECT_EQ(canvas.pdfView()->currentPageIndex(), 6);
    EXPECT_NEAR(canvas.pdfView()->pageRect(6).top(), 0, 1.0);

    const int before = canvas.pdfView()->verticalScrollBar()->value();
    canvas.setCurrentPageIndex(6); // already current: the view does not move
    EXPECT_EQ(canvas.pdfView()->verticalScrollBar()->value(), before);
    canvas.setCurrentPageIndex(42);
    EXPECT_EQ(canvas.pdfView()->currentPageIndex(), 6);

    platform::PdfView *view = canvas.pdfView();
    const QRectF second = view->pageRect(2);
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->value() +
                                        int(second.center().y() - view->viewport()->height() / 2.0));
    EXPECT_EQ(canvas.currentPageIndex(), 2);
    EXPECT_GE(written.count(), 1);
    canvastest::removeDefaultZoom();
}

// Single-page display mode reaches the view.
TEST(CanvasPages, DisplayModeReachesTheView)
{
    PDFKitView canvas;
    canvas.resize(600, 500);
    canvas.setDocument(PdfDocument::fromData(testsupport::numberedPages(3)));
    canvas.setDisplayMode(PDFDisplayMode::singlePage);
    EXPECT_EQ(canvas.pdfView()->displayMode(), platform::PdfView::DisplayMode::SinglePage);
    canvas.setDisplayMode(PDFDisplayMode::singlePageContinuous);
    EXPECT_EQ(canvas.pdfView()->displayMode(), platform::PdfView::DisplayMode::SinglePageContinuous);
}
