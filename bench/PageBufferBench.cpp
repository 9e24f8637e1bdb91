// What a fresh page-image buffer costs: drawing one page of the generated document at the view's
// scale into a buffer mapped anew (every 4 KB of it faulted in as it is drawn) against drawing it
// into a spare buffer the pool hands out again, with the minor page faults per page drawn. The
// difference is what a page pays when no spare is left: while a document fills the cache after
// opening, since a closed document's buffers go back to the system.
#include "BenchApplication.h"
#include "GeneratedDocument.h"
#include "platform/pdf/PageDisplayList.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"
#include "platform/pdf/support/ImageBufferPool.h"

#include <benchmark/benchmark.h>

using namespace platform;

namespace {

void drawPage(benchmark::State &state, bool freshBuffer)
{
    const PdfDocument document = PdfDocument::fromData(generatedTextDocument(10));
    const PdfPage page = document.page(0);
    const auto list = detail::PageDisplayList::record(page.data());
    const double scale = viewPixelsPerPoint();
    const QRect area(QPoint(0, 0), list->pixelSize(scale, PdfBox::Crop));
    detail::ImageBufferPool &pool = detail::ImageBufferPool::instance();
    long faults = 0;
    for (auto _ : state) {
        if (freshBuffer) {
            state.PauseTiming();
            pool.dropSpares();
            state.ResumeTiming();
        }
        const long before = minorPageFaults();
        benchmark::DoNotOptimize(list->draw(scale, area, QImage::Format_RGB32));
        faults += minorPageFaults() - before;
    }
    state.counters["faults_per_page"] = double(faults) / double(state.iterations());
    state.counters["image_MB"] = double(area.width()) * area.height() * 4 / (1024 * 1024);
}

void freshBuffer(benchmark::State &state)
{
    drawPage(state, true);
}

void spareBuffer(benchmark::State &state)
{
    drawPage(state, false);
}

} // namespace

BENCHMARK(freshBuffer)->Name("page_draw_fresh_buffer/ours")->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(spareBuffer)->Name("page_draw_fresh_buffer/floor")->Unit(benchmark::kMillisecond)->Iterations(60);
