// The editor popovers opened through the canvas near the bottom of the screen, in a window as
// tall as the screen allows (1280 × 800 at most): each stays inside the screen's available
// geometry and off what it edits (the click for a new comment or signature, the frame of a text
// box, comment or signature it edits, with the selection frame drawn around it).
#include "ToolCanvas.h"
#include "annotations/NewAnnotation.h"
#include "canvas/AnnotationResizeOverlay.h"
#include "document/AnnotationManagerViewModel.h"
#include "document/DocumentEdits.h"

#include <QScreen>

#include <gtest/gtest.h>

using canvastest::ToolCanvas;
using platform::PdfAnnotation;

namespace {

enum class Existing { none, textBox, comment, signature };

struct PopoverCase {
    const char *what;
    ActiveTool tool;
    Existing existing; // what lies under the click, made before it
    bool doubleClick;
    QPointer<QWidget> DrawablePDFView::*popover;
};

const PopoverCase kOpenings[] = {
    {"new comment", ActiveTool::text, Existing::none, false, &DrawablePDFView::stickyPopover},
    {"new signature", ActiveTool::signature, Existing::none, false, &DrawablePDFView::signaturePopover},
    {"placed text box", ActiveTool::addText, Existing::none, false, &DrawablePDFView::textBoxEditPopover},
    {"text box double-clicked", ActiveTool::select, Existing::textBox, true, &DrawablePDFView::textBoxEditPopover},
    {"comment clicked", ActiveTool::select, Existing::comment, false, &DrawablePDFView::stickyPopover},
    {"signature double-clicked", ActiveTool::select, Existing::signature, true,
     &DrawablePDFView::signaturePopover},
};

QRect screenRoom()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

} // namespace

TEST(PopoverOnScreen, NearTheBottomEdgeEachPopoverStaysOnScreenAndOffWhatItEdits)
{
    for (const PopoverCase &c : kOpenings) {
        SCOPED_TRACE(c.what);
        const QRect screen = screenRoom();
        ToolCanvas bound(testsupport::numberedPages(3), false, QSize(1280, std::min(800, screen.height())));
        bound.canvas.move(screen.topLeft());
        QApplication::processEvents();
        QWidget *port = bound.port();
        ASSERT_GE(port->mapToGlobal(QPoint(0, port->height())).y(), screen.bottom() - 40)
            << "the window reaches the bottom of the screen";

        // The lowest point of a page a few rows above the viewport's bottom edge.
        QPointF click;
        int page = -1;
        for (int up = 30; up < 200 && page < 0; up += 5) {
            click = QPointF(port->width() / 2.0, port->height() - up);
            page = bound.view()->pageAt(click);
        }
        ASSERT_GE(page, 0);
        const QPointF onPage = bound.view()->convertToPage(click, page);

        std::optional<PdfAnnotation> made;
        DocumentEdits &edits = bound.tab.edits();
        switch (c.existing) {
        case Existing::none:
            break;
        case Existing::textBox:
            made = edits.addAnnotation(page, bound.tab.annotationViewModel().makeTextBox(onPage), true);
            break;
        case Existing::comment:
            made = edits.addAnnotation(page, NewAnnotation::comment("Hej", onPage, Qt::blue), true);
            break;
        case Existing::signature:
            made = edits.addAnnotation(
                page, NewAnnotation::signatureAt("Anna Berg", "Helvetica", 28, Qt::black, onPage), true);
            break;
        }
        bound.setTool(c.tool);
        if (c.doubleClick)
            bound.doubleClick(click);
        else
            bound.click(click);
        QWidget *popover = (bound.canvas.drawableView()->*c.popover).data();
        ASSERT_NE(popover, nullptr);
        ASSERT_TRUE(popover->isVisible());

        // What it edits, on the screen: the box the tool placed or the annotation, with the
        // selection frame and its handles drawn around it; else the click.
        if (c.tool == ActiveTool::addText) {
            ASSERT_EQ(bound.annotations(page).size(), 1u);
            made = bound.annotations(page).front();
        }
        const QRectF inView =
            made ? AnnotationResizeOverlay::drawnAround(bound.view()->convertToView(made->rect(), page).normalized())
                 : QRectF(click, QSizeF(1, 1));
        if (bound.frame()->isShown()) {
            const double r = AnnotationResizeOverlay::handleR;
            EXPECT_TRUE(inView.contains(bound.frame()->frameRect()->adjusted(-r, -r, r, r)));
        }
        const QRect edited(port->mapToGlobal(inView.topLeft().toPoint()), inView.size().toSize());
        ASSERT_TRUE(screen.contains(edited.center()));

        const QRect frame = popover->geometry();
        EXPECT_TRUE(screen.contains(frame)) << "popover " << frame.x() << "," << frame.y() << " "
                                            << frame.width() << "×" << frame.height();
        EXPECT_FALSE(frame.intersects(edited));
        // There is room above: that is where it goes, close to what it edits.
        EXPECT_LT(frame.bottom(), edited.top());
        EXPECT_LE(edited.top() - frame.bottom(), 8);
        popover->close();
    }
}
