#include "CanvasTestSupport.h"
#include "annotations/NewAnnotation.h"
#include "canvas/PDFKitViewCoordinator.h"
#include "document/AnnotationManagerViewModel.h"
#include "document/AppState.h"
#include "document/DocumentEdits.h"
#include "document/DocumentSearch.h"
#include "document/DocumentTab.h"
#include "document/PDFViewerViewModel.h"
#include "document/SystemColor.h"
#include "platform/pdf/drawing/DrawContext.h"
#include "platform/pdf/drawing/PdfAnnotation.h"

#include <QUndoStack>

#include <gtest/gtest.h>

using platform::PdfDocument;

namespace {

// A shown canvas bound to a tab of numbered pages, at a stored zoom of 100 %.
struct BoundCanvas {
    explicit BoundCanvas(int pages, QSize size = QSize(700, 600))
        : stored((SettingsStore::shared().setDefaultZoom(1.0), 0)),
          tab(PdfDocument::fromData(testsupport::numberedPages(pages)), std::nullopt)
    {
        canvas.resize(size);
        canvas.bindTab(&tab);
        canvas.show();
        QApplication::processEvents();
    }
    ~BoundCanvas() { canvastest::removeDefaultZoom(); }

    int stored;
    DocumentTab tab;
    PDFKitView canvas;
};

} // namespace

// The tab's zoom reaches the page view, and the view's own zoom (wheel, menu) reaches the tab.
TEST(CanvasTab, ZoomFollowsTheTabBothWays)
{
    BoundCanvas bound(4);
    platform::PdfView *view = bound.canvas.pdfView();
    EXPECT_DOUBLE_EQ(view->scaleFactor(), 1.0);

    bound.tab.viewerViewModel().setScaleFactor(2.0);
    EXPECT_DOUBLE_EQ(view->scaleFactor(), 2.0);

    view->zoomOut();
    EXPECT_NEAR(bound.tab.viewerViewModel().scaleFactor(), 2.0 / platform::PdfView::zoomStep, 1e-9);
}

// Setting the tab's current page scrolls the view there; scrolling the view moves the tab's page.
TEST(CanvasTab, CurrentPageFollowsTheTabBothWays)
{
    BoundCanvas bound(12);
    platform::PdfView *view = bound.canvas.pdfView();
    EXPECT_EQ(view->currentPageIndex(), 0);

    bound.tab.setCurrentPageIndex(6);
    EXPECT_EQ(view->currentPageIndex(), 6);

    view->goToPage(9);
    QApplication::processEvents();
    EXPECT_EQ(bound.tab.currentPageIndex(), 9);
    EXPECT_EQ(bound.canvas.currentPageIndex(), 9);
}

// The tab's reading mode filters the page pixels; back to Standard they are white again.
TEST(CanvasTab, ReadingModeOfTheTabFiltersThePages)
{
    BoundCanvas bound(2, QSize(700, 900));
    platform::PdfView *view = bound.canvas.pdfView();
    ASSERT_TRUE(testsupport::waitUntil([&] { return view->isRenderComplete(); }));
    const QPoint blank = view->viewport()->mapTo(&bound.canvas, QPoint(0, 0)) +
                         (view->pageRect(0).center() + QPointF(0, 200)).toPoint();
    auto pixel = [&] { return bound.canvas.grab().toImage().pixelColor(blank); };
    EXPECT_EQ(pixel(), QColor(Qt::white));

    bound.tab.setReadingMode(ReadingMode::night);
    EXPECT_EQ(pixel(), QColor(Qt::black));
    bound.tab.setReadingMode(ReadingMode::sepia);
    const QColor tinted = pixel();
    EXPECT_NE(tinted, QColor(Qt::white));
    EXPECT_GT(tinted.red(), tinted.blue());
    bound.tab.setReadingMode(ReadingMode::standard);
    EXPECT_EQ(pixel(), QColor(Qt::white));
}

// The tab's search hits are highlighted, the current one in orange, and moving to another hit
// scrolls the view and the tab's page there.
TEST(CanvasTab, SearchHitsOfTheTabAreHighlighted)
{
    BoundCanvas bound(8);
    platform::PdfView *view = bound.canvas.pdfView();
    bound.tab.search().setQuery("new world");
    ASSERT_TRUE(testsupport::waitUntil([&] { return bound.tab.search().matches().size() == 8; }));
    ASSERT_EQ(view->highlightedSelections().size(), 8u);
    QColor orange = SystemColor::orange();
    orange.setAlphaF(0.55f);
    EXPECT_EQ(view->highlightedSelections()[0].color, orange);

    bound.tab.search().setCurrentIndex(5);
    EXPECT_EQ(view->highlightedSelections()[5].color, orange);
    EXPECT_EQ(bound.tab.currentPageIndex(), 5);

    bound.tab.search().setQuery("");
    EXPECT_TRUE(view->highlightedSelections().empty());
}

// Another document in the tab is shown; the canvas changes the document through the tab's edits
// (an annotation it adds marks the tab modified) and works with the tab's own undo stack and tool
// state.
TEST(CanvasTab, DocumentAndEditingInputsComeFromTheTab)
{
    BoundCanvas bound(2);
    const PDFKitView::Inputs &in = bound.canvas.inputs();
    EXPECT_EQ(in.undoManager.data(), &bound.tab.undoStack());
    EXPECT_EQ(in.annotationViewModel.data(), &bound.tab.annotationViewModel());
    EXPECT_EQ(in.edits.data(), &bound.tab.edits());
    EXPECT_FALSE(in.isPDFLocked);
    ASSERT_TRUE(bound.canvas.coordinator()->addAnnotation(
        0, NewAnnotation::comment("Hej", QPointF(100, 200), SystemColor::blue())));
    EXPECT_TRUE(bound.tab.isModified());
    EXPECT_EQ(bound.tab.undoStack().count(), 1);

    bound.tab.setDocument(PdfDocument::fromData(testsupport::numberedPages(5)));
    EXPECT_EQ(bound.canvas.pdfView()->pageCount(), 5);
}

// Unbinding stops following the tab.
TEST(CanvasTab, UnboundCanvasNoLongerFollows)
{
    BoundCanvas bound(6);
    bound.canvas.bindTab(nullptr);
    bound.tab.setCurrentPageIndex(4);
    bound.tab.viewerViewModel().setScaleFactor(3.0);
    EXPECT_EQ(bound.canvas.pdfView()->currentPageIndex(), 0);
    EXPECT_DOUBLE_EQ(bound.canvas.pdfView()->scaleFactor(), 1.0);
}

// A change made in the tab's document itself (a replaced line) reaches the canvas with the
// page revision: the page is drawn anew.
TEST(CanvasTab, AnEditOfTheDocumentItselfIsDrawnAnew)
{
    BoundCanvas bound(2);
    platform::PdfView *view = bound.canvas.pdfView();
    ASSERT_TRUE(testsupport::waitUntil([&] { return view->isRenderComplete(); }));
    const QImage before = view->viewport()->grab().toImage();

    bound.tab.edits().applyPageEdit(nullptr, [](PdfDocument &document) {
        platform::drawOnPage(document, 0, [](platform::DrawContext &draw) {
            draw.fillRect(QRectF(0, 0, 612, 792), Qt::black);
        });
        return true;
    });
    EXPECT_TRUE(testsupport::waitUntil(
        [&] { return view->isRenderComplete() && view->viewport()->grab().toImage() != before; }));
}

// The canvas works with the window's tool, and a one-shot placement (a text box) switches the
// window back to the select tool; the markup colours come from the tab's tool state.
TEST(CanvasTab, ToolComesFromTheWindowAndPlacementEndsIt)
{
    BoundCanvas bound(2);
    AppState state;
    bound.canvas.bindTool(&state);
    state.setActiveTool(ActiveTool::addText);
    EXPECT_EQ(bound.canvas.inputs().activeTool, ActiveTool::addText);
    platform::PdfView *view = bound.canvas.pdfView();
    const QPointF at = view->convertToView(QPointF(300, 400), 0);
    testsupport::sendMouse(view->viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton);
    testsupport::sendMouse(view->viewport(), QEvent::MouseButtonRelease, at, Qt::NoButton);
    EXPECT_EQ(platform::PdfAnnotation::onPage(bound.tab.document().page(0)).size(), 1u);
    EXPECT_EQ(state.activeTool(), ActiveTool::select);
    EXPECT_EQ(bound.canvas.inputs().activeTool, ActiveTool::select);

    bound.tab.annotationViewModel().setUnderlineColor(Qt::darkGreen);
    bound.tab.annotationViewModel().setHighlightOpacity(0.7);
    EXPECT_EQ(bound.canvas.inputs().underlineColor, QColor(Qt::darkGreen));
    EXPECT_DOUBLE_EQ(bound.canvas.inputs().annotationOpacity, 0.7);
    bound.canvas.bindTool(nullptr);
}
