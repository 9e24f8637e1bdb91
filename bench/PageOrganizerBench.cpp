// The page overview on a generated 5,000-page document (flat page tree). Opening the grid and
// scrolling to its end, until the thumbnails on screen are drawn, against plain MuPDF opening the
// document and rendering as many thumbnails of the first and the last pages; and moving the last
// page to the front and committing, against plain MuPDF making the same move in its page tree (a
// delete and an insert; beside it, plain MuPDF writing the whole new /Kids as the commit does, which
// keeps no page table). Each prints the times and their ratio, and the open-and-scroll case the
// thumbnails held at the end.
#include "BenchApplication.h"
#include "GeneratedDocument.h"
#include "ViewRenderWait.h"
#include "document/DocumentTab.h"
#include "pagetools/PageGridView.h"
#include "pagetools/PageOrganizerView.h"
#include "pagetools/PageOrganizerViewModel.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/render/RenderService.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

using namespace platform;

namespace {

constexpr int kPages = 5000;

bool visibleThumbnailsShown(const PageGridView &grid)
{
    const auto rows = grid.visibleRows();
    if (!rows)
        return false;
    for (int row = rows->first; row <= rows->second; ++row)
        if (grid.thumbnail(row).isNull())
            return false;
    return true;
}

void waitUntilShown(const PageGridView &grid)
{
    waitUntil([&grid] { return visibleThumbnailsShown(grid); });
}

void forgetRenders()
{
    RenderService::instance().cache().setBudget(0);
    RenderService::instance().cache().setBudget(RenderService::kBudgetBytes);
}

void openAndScrollToEnd(benchmark::State &state)
{
    ensureApplication();
    const QByteArray &bytes = generatedTextDocument(kPages);
    double oursMs = 0;
    double plainMs = 0;
    int shown = 0;
    int held = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        {
            DocumentTab tab(PdfDocument::fromData(bytes), std::nullopt);
            PageOrganizerView view(tab);
            view.resize(1000, 900);
            view.show();
            PageGridView &grid = *view.grid();
            waitUntilShown(grid);
            const auto first = grid.visibleRows();
            grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
            waitUntilShown(grid);
            const auto last = grid.visibleRows();
            oursMs += double(timer.nsecsElapsed()) / 1e6;
            shown = (first->second - first->first + 1) + (last->second - last->first + 1);
            held = grid.heldThumbnailCount();
        }
        state.PauseTiming();
        forgetRenders();
        // Plain MuPDF: open, and draw as many pages at thumbnail scale, from the start and the end.
        timer.restart();
        mu::guard([&](fz_context *c) {
            pdf_document *doc = openPlainDocument(c, bytes);
            for (int i = 0; i < shown / 2; ++i) {
                renderPlainPage(c, doc, i, 0.27f);
                renderPlainPage(c, doc, kPages - 1 - i, 0.27f);
            }
            pdf_drop_document(c, doc);
        });
        plainMs += double(timer.nsecsElapsed()) / 1e6;
        state.ResumeTiming();
    }
    const double runs = double(state.iterations());
    state.counters["ours_ms"] = oursMs / runs;
    state.counters["mupdf_ms"] = plainMs / runs;
    state.counters["ratio"] = oursMs / plainMs;
    state.counters["thumbnails_drawn"] = shown;
    state.counters["thumbnails_held"] = held;
}

void moveLastToFront(benchmark::State &state)
{
    ensureApplication();
    const QByteArray &bytes = generatedTextDocument(kPages);
    DocumentTab tab(PdfDocument::fromData(bytes), std::nullopt);
    PageOrganizerViewModel model(tab);
    model.load();
    double oursMs = 0;
    double plainMs = 0;
    double rewriteMs = 0;
    pdf_document *plain = nullptr;
    pdf_document *rewritten = nullptr;
    std::vector<int> order;
    mu::guard([&](fz_context *c) {
        plain = openPlainDocument(c, bytes);
        rewritten = openPlainDocument(c, bytes);
        for (int i = 0; i < kPages; ++i)
            order.push_back(pdf_to_num(c, pdf_lookup_page_obj(c, rewritten, i)));
    });
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        model.movePages({kPages - 1}, 0);
        oursMs += double(timer.nsecsElapsed()) / 1e6;
        state.PauseTiming();
        timer.restart();
        mu::guard([&](fz_context *c) {
            pdf_obj *page = pdf_keep_obj(c, pdf_lookup_page_obj(c, plain, kPages - 1));
            pdf_delete_page(c, plain, kPages - 1);
            pdf_insert_page(c, plain, 0, page);
            pdf_drop_obj(c, page);
        });
        plainMs += double(timer.nsecsElapsed()) / 1e6;
        // Plain MuPDF writing the whole new /Kids of its flat tree, as the commit does.
        std::rotate(order.begin(), order.end() - 1, order.end());
        timer.restart();
        mu::guard([&](fz_context *c) {
            pdf_obj *root = pdf_dict_getp(c, pdf_trailer(c, rewritten), "Root/Pages");
            pdf_obj *kids = pdf_new_array(c, rewritten, kPages);
            for (int number : order)
                pdf_array_push_drop(c, kids, pdf_new_indirect(c, rewritten, number, 0));
            pdf_dict_put_drop(c, root, PDF_NAME(Kids), kids);
        });
        rewriteMs += double(timer.nsecsElapsed()) / 1e6;
        state.ResumeTiming();
    }
    mu::guard([&](fz_context *c) {
        pdf_drop_document(c, plain);
        pdf_drop_document(c, rewritten);
    });
    if (tab.document().pageCount() != kPages)
        state.SkipWithError("pages were lost");
    const double runs = double(state.iterations());
    state.counters["ours_ms"] = oursMs / runs;
    state.counters["mupdf_ms"] = plainMs / runs;
    state.counters["ratio"] = oursMs / plainMs;
    state.counters["mupdf_kids_rewrite_ms"] = rewriteMs / runs;
    state.counters["ratio_to_kids_rewrite"] = oursMs / rewriteMs;
}

} // namespace

BENCHMARK(openAndScrollToEnd)
    ->Name("page_overview_open_scroll_5000")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(moveLastToFront)->Name("page_overview_move_last_to_front_5000")->Unit(benchmark::kMillisecond);
