// Marking text on a page deep in a long document and seeing the page again: a highlight made on
// page 100 of a generated 200-page document through the canvas (the tab's edits, an undo step,
// the page drawn anew by the render service until the view is complete) against plain MuPDF
// making the same highlight (pdf_create_annot, a quad, colour, opacity, its appearance) and
// rendering that page once at the same scale.
#include "BenchApplication.h"
#include "GeneratedDocument.h"
#include "ViewRenderWait.h"
#include "annotations/NewAnnotation.h"
#include "canvas/PDFKitView.h"
#include "canvas/PDFKitViewCoordinator.h"
#include "document/DocumentTab.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/mu/MuContext.h"
#include "platform/view/PdfView.h"
#include "settings/SettingsStore.h"

#include <QApplication>
#include <QUndoStack>

#include <benchmark/benchmark.h>

using namespace platform;

namespace {

constexpr int kPages = 200;
constexpr int kPage = 99; // the 100th
const QRectF kLine(72, 700, 220, 12);

void highlightOurs(benchmark::State &state)
{
    ensureApplication();
    SettingsStore::shared().setDefaultZoom(1.0);
    DocumentTab tab(PdfDocument::fromData(generatedTextDocument(kPages)), std::nullopt);
    PDFKitView canvas;
    canvas.resize(700, 950);
    canvas.bindTab(&tab);
    canvas.show();
    PdfView *view = canvas.pdfView();
    // One view pixel per point, as the baseline renders.
    view->setScaleFactor(72.0 / view->logicalDpiX());
    tab.setCurrentPageIndex(kPage);
    waitForRender(*view);
    for (auto _ : state) {
        if (!canvas.coordinator()->addAnnotation(kPage,
                                                 NewAnnotation::markup("Highlight", kLine, Qt::yellow, 0.4)))
            state.SkipWithError("no highlight made");
        waitForRender(*view);
        // Each run marks the page as it was: one highlight on plain text.
        state.PauseTiming();
        tab.undoStack().undo();
        waitForRender(*view);
        state.ResumeTiming();
    }
}

void highlightMupdf(benchmark::State &state)
{
    pdf_document *doc = nullptr;
    mu::guard([&](fz_context *c) { doc = openPlainDocument(c, generatedTextDocument(kPages)); });
    for (auto _ : state) {
        mu::guard([&](fz_context *c) {
            pdf_page *page = pdf_load_page(c, doc, kPage);
            const fz_rect bounds = pdf_bound_page(c, page);
            // The same line in MuPDF's space: y runs down from the page's top.
            const float top = bounds.y1 - float(kLine.bottom());
            const fz_quad quad =
                fz_make_quad(float(kLine.left()), top, float(kLine.right()), top, float(kLine.left()),
                             top + float(kLine.height()), float(kLine.right()), top + float(kLine.height()));
            pdf_annot *annot = pdf_create_annot(c, page, PDF_ANNOT_HIGHLIGHT);
            const float yellow[3] = {1, 1, 0};
            pdf_set_annot_color(c, annot, 3, yellow);
            pdf_set_annot_opacity(c, annot, 0.4f);
            pdf_add_annot_quad_point(c, annot, quad);
            pdf_update_annot(c, annot);
            fz_pixmap *pixmap = fz_new_pixmap_from_page(c, &page->super, fz_identity, fz_device_rgb(c), 0);
            fz_drop_pixmap(c, pixmap);
            state.PauseTiming();
            pdf_delete_annot(c, page, annot);
            pdf_drop_annot(c, annot);
            fz_drop_page(c, &page->super);
            state.ResumeTiming();
        });
    }
    mu::guard([&](fz_context *c) { pdf_drop_document(c, doc); });
}

} // namespace

BENCHMARK(highlightOurs)->Name("highlight_page_100_of_200/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(highlightMupdf)->Name("highlight_page_100_of_200/mupdf")->Unit(benchmark::kMillisecond);
