#include "CanvasTestSupport.h"
#include "canvas/PDFKitViewCoordinator.h"
#include "document/DocumentSearch.h"
#include "document/PDFViewerViewModel.h"
#include "document/SystemColor.h"
#include "platform/pdf/text/PdfPageSearch.h"

#include <QPainter>
#include <QScrollBar>

#include <gtest/gtest.h>

using platform::PdfDocument;

namespace {

class SolidOverlay : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(QRect(10, 10, 40, 40), QColor(0, 200, 0));
    }
};

} // namespace

// The search hits of a document search are drawn, the current one orange at 0.55 and the others
// yellow at 0.4; a new current hit is scrolled into view, a list change alone does not scroll.
TEST(CanvasSearch, HitsColouredAndCurrentScrolledTo)
{
    SettingsStore::shared().setDefaultZoom(1.0);
    PDFViewerViewModel model(1.0);
    const PdfDocument doc = PdfDocument::fromData(testsupport::numberedPages(12));
    auto searchable = std::make_shared<canvastest::SearchablePdf>(doc);
    DocumentSearch search;
    search.setDocument(searchable);
    PDFKitView canvas;
    canvas.resize(700, 600);
    canvas.bindViewerViewModel(&model);
    canvas.setDocument(doc);
    canvas.bindSearch(&search);
    canvas.show();
    QApplication::processEvents();

    search.setQuery("new world");
    ASSERT_TRUE(testsupport::waitUntil([&] { return search.matches().size() == 12; }));
    const auto &highlights = canvas.pdfView()->highlightedSelections();
    ASSERT_EQ(highlights.size(), 12u);
    QColor orange = SystemColor::orange();
    orange.setAlphaF(0.55f);
    QColor yellow = SystemColor::yellow();
    yellow.setAlphaF(0.4f);
    EXPECT_EQ(highlights[0].color, orange); // the run makes the first hit current
    EXPECT_EQ(highlights[5].color, yellow);

    search.setCurrentIndex(9);
    const auto &now = canvas.pdfView()->highlightedSelections();
    EXPECT_EQ(now[9].color, orange);
    EXPECT_EQ(now[0].color, yellow);
    const QRectF hit = canvas.pdfView()->convertToView(now[9].selection.rects.front(), 9);
    EXPECT_TRUE(QRectF(canvas.pdfView()->viewport()->rect()).contains(hit));
    EXPECT_EQ(canvas.currentPageIndex(), 9);

    // Updating with the same hits leaves the scroll position alone.
    canvas.pdfView()->verticalScrollBar()->setValue(0);
    canvas.updateView();
    EXPECT_EQ(canvas.pdfView()->verticalScrollBar()->value(), 0);

    search.setQuery("");
    EXPECT_TRUE(canvas.pdfView()->highlightedSelections().empty());
    canvastest::removeDefaultZoom();
}

// Natt and Sepia change the page pixels in the grabbed canvas, while an overlay's pixels stay
// exactly as it painted them; back to Standard the page is white again.
TEST(CanvasModes, ReadingModesFilterPagesButNotOverlays)
{
    SettingsStore::shared().setDefaultZoom(1.0);
    PDFViewerViewModel model(1.0);
    PDFKitView canvas;
    canvas.resize(700, 900);
    canvas.bindViewerViewModel(&model);
    canvas.setDocument(PdfDocument::fromData(testsupport::numberedPages(2)));
    auto *overlay = new SolidOverlay;
    canvas.setResizeOverlay(overlay);
    canvas.show();
    platform::PdfView *view = canvas.pdfView();
    ASSERT_TRUE(testsupport::waitUntil([&] { return view->isRenderComplete(); }));
    EXPECT_EQ(overlay->geometry(), view->viewport()->rect());

    const QPoint port = view->viewport()->mapTo(&canvas, QPoint(0, 0));
    const QPoint blank = port + (view->pageRect(0).center() + QPointF(0, 200)).toPoint();
    const QPoint overlayPixel = port + QPoint(30, 30);
    auto grab = [&] { return canvas.grab().toImage(); };

    QImage standard = grab();
    EXPECT_EQ(standard.pixelColor(blank), QColor(Qt::white));
    EXPECT_EQ(standard.pixelColor(overlayPixel), QColor(0, 200, 0));

    canvas.setReadingMode(ReadingMode::night);
    QImage night = grab();
    EXPECT_EQ(night.pixelColor(blank), QColor(Qt::black));
    EXPECT_EQ(night.pixelColor(overlayPixel), QColor(0, 200, 0));

    canvas.setReadingMode(ReadingMode::sepia);
    QImage sepia = grab();
    const QColor tinted = sepia.pixelColor(blank);
    EXPECT_NE(tinted, QColor(Qt::white));
    EXPECT_GT(tinted.red(), tinted.blue());
    EXPECT_EQ(sepia.pixelColor(overlayPixel), QColor(0, 200, 0));

    canvas.setReadingMode(ReadingMode::standard);
    EXPECT_EQ(grab().pixelColor(blank), QColor(Qt::white));
    canvastest::removeDefaultZoom();
}

// Pressing and dragging over the canvas's page view selects the text between.
TEST(CanvasSelection, PressAndDragSelectsText)
{
    SettingsStore::shared().setDefaultZoom(1.0);
    PDFViewerViewModel model(1.0);
    const PdfDocument doc = PdfDocument::fromData(testsupport::numberedPages(2));
    PDFKitView canvas;
    canvas.resize(700, 900);
    canvas.bindViewerViewModel(&model);
    canvas.setDocument(doc);
    canvas.show();
    QApplication::processEvents();
    platform::PdfView *view = canvas.pdfView();
    const QRectF from = view->convertToView(platform::find(doc.page(0), "brave").front().bounds(), 0);
    const QRectF to = view->convertToView(platform::find(doc.page(0), "new").front().bounds(), 0);
    QWidget *port = view->viewport();
    testsupport::sendMouse(port, QEvent::MouseButtonPress, QPointF(from.left() + 1, from.center().y()),
                           Qt::LeftButton);
    testsupport::sendMouse(port, QEvent::MouseMove, QPointF(to.right() - 1, to.center().y()), Qt::LeftButton);
    testsupport::sendMouse(port, QEvent::MouseButtonRelease, QPointF(to.right() - 1, to.center().y()),
                           Qt::NoButton);
    EXPECT_EQ(view->selectedString(), "brave\nnew");
    canvastest::removeDefaultZoom();
}
