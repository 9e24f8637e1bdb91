// A shown canvas bound to a tab, driven with mouse events on the page view's viewport as a user
// drives it: the tool is the host's input, presses land on page points converted to the view.
#pragma once

#include "CanvasTestSupport.h"
#include "canvas/AnnotationTarget.h"
#include "canvas/DrawablePDFView.h"
#include "canvas/PDFKitViewCoordinator.h"
#include "document/DocumentTab.h"
#include "document/PDFViewerViewModel.h"
#include "document/PdfFileOpening.h"
#include "platform/pdf/drawing/PdfAnnotation.h"
#include "support/PdfFixture.h"

#include <QDropEvent>
#include <QMimeData>

namespace canvastest {

// Four pages with a line of text each: plain Letter, turned by 90°, with a crop box away from the
// origin, and turned by 270° with that crop box.
inline QByteArray geometryPages()
{
    testsupport::PdfFixture pdf;
    const QByteArray text = "BT /F1 14 Tf 140 600 Td (Hello brave) Tj ET";
    pdf.addPage(text);
    pdf.addPage(text, "/Rotate 90");
    pdf.addPage(text, "/CropBox [100 150 500 700]");
    pdf.addPage(text, "/Rotate 270 /CropBox [100 150 500 700]");
    return pdf.build();
}

struct ToolCanvas {
    explicit ToolCanvas(const QByteArray &pdf, bool locked = false, QSize size = QSize(700, 900),
                        double zoom = 0.75)
        : stored((SettingsStore::shared().setDefaultZoom(zoom), 0)),
          tab(OpenedPdfFile{platform::PdfDocument::fromData(pdf), nullptr, locked}, std::nullopt)
    {
        canvas.resize(size);
        tab.viewerViewModel().setScaleFactor(zoom);
        canvas.bindTab(&tab);
        canvas.show();
        QApplication::processEvents();
    }
    ~ToolCanvas() { removeDefaultZoom(); }

    void setTool(ActiveTool tool)
    {
        PDFKitView::Inputs in = canvas.inputs();
        in.activeTool = tool;
        canvas.setInputs(in);
    }
    template <typename F> void changeInputs(F &&change)
    {
        PDFKitView::Inputs in = canvas.inputs();
        change(in);
        canvas.setInputs(in);
    }
    platform::PdfView *view() const { return canvas.pdfView(); }
    QWidget *port() const { return canvas.pdfView()->viewport(); }
    AnnotationResizeOverlay *frame() const { return canvas.coordinator()->frame(); }
    // Shows the page and answers where a page point lies in the view.
    QPointF show(int page, QPointF pagePoint)
    {
        tab.setCurrentPageIndex(page);
        QApplication::processEvents();
        return view()->convertToView(pagePoint, page);
    }
    QPointF at(int page, QPointF pagePoint) const { return view()->convertToView(pagePoint, page); }

    void press(QPointF at) { testsupport::sendMouse(port(), QEvent::MouseButtonPress, at, Qt::LeftButton); }
    void move(QPointF at) { testsupport::sendMouse(port(), QEvent::MouseMove, at, Qt::LeftButton); }
    void release(QPointF at) { testsupport::sendMouse(port(), QEvent::MouseButtonRelease, at, Qt::NoButton); }
    void click(QPointF at)
    {
        press(at);
        release(at);
    }
    void doubleClick(QPointF at)
    {
        click(at);
        testsupport::sendMouse(port(), QEvent::MouseButtonDblClick, at, Qt::LeftButton);
        release(at);
    }
    // Press, a few steps on the way, release.
    void drag(QPointF from, QPointF to)
    {
        press(from);
        for (int step = 1; step <= 4; ++step)
            move(from + (to - from) * step / 4.0);
        release(to);
    }
    // Drags data over at and drops it, as a drag from another program arrives; answers whether the
    // drag was offered a copy and the drop taken.
    bool drop(QPointF at, QMimeData &data)
    {
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(port(), &enter);
        const bool offered = enter.isAccepted() && enter.dropAction() == Qt::CopyAction;
        QDropEvent event(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(port(), &event);
        return offered && event.isAccepted();
    }

    std::vector<platform::PdfAnnotation> annotations(int page) const
    {
        return platform::PdfAnnotation::onPage(tab.document().page(page));
    }
    int annotationCount() const
    {
        int count = 0;
        for (int page = 0; page < tab.document().pageCount(); ++page)
            count += int(annotations(page).size());
        return count;
    }

    int stored;
    DocumentTab tab;
    PDFKitView canvas;
};

} // namespace canvastest
