// A large flat-tree document opened with the page sidebar open: the time until page one is on
// screen in the page view and the sidebar's visible thumbnails are drawn, against plain MuPDF
// opening the document and rendering page one at the view's pixels per point, at 500 and 5,000
// pages (the time per page must not grow with the page count). A second pair stops earlier, when
// page one is on screen with the sidebar open: its cards laid out and painted, each visible one
// having asked for its thumbnail. A third case scrolls the sidebar and the page view through
// every page of 5,000 and prints the process's resident memory beside the render budget. Page one
// with the sidebar is timed at rest and on a busy machine (BusyMachine), each against plain MuPDF
// in the same run; `faults` counts the memory each side touched for the first time (the process's
// minor page faults, every thread's), which a side's figure depends on.
#include "BenchApplication.h"
#include "BusyMachine.h"
#include "GeneratedDocument.h"
#include "HostWindow.h"
#include "ViewRenderWait.h"
#include "document/DocumentTab.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/render/RenderService.h"
#include "platform/view/PdfView.h"
#include "window/ThumbnailCardView.h"
#include "window/ThumbnailListView.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

using namespace platform;

namespace {

// A document's content as the application lays it out: the sidebar at its ideal width beside the
// page view. Built in the application's order: the page view takes the document first, then the
// sidebar is made and the content shown in the window.
struct Window {
    Window(HostWindow &host, const PdfDocument &document) : tab(document, std::nullopt), view(new PdfView)
    {
        view->setDocument(document);
        list = new ThumbnailListView(tab);
        auto *layout = new QHBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(list);
        layout->addWidget(view, 1);
        list->setFixedWidth(220);
        host.show(window);
    }

    bool thumbnailsShown() const
    {
        for (ThumbnailCardView *card : list->cards())
            if (!card->visibleRegion().isEmpty() && card->thumbnail().isNull())
                return false;
        return true;
    }

    bool thumbnailsAskedFor() const
    {
        const QList<ThumbnailCardView *> cards = list->cards();
        if (cards.isEmpty())
            return false;
        for (ThumbnailCardView *card : cards)
            if (!card->visibleRegion().isEmpty() && !card->hasAskedForThumbnail())
                return false;
        return true;
    }

    void waitUntilShown()
    {
        waitUntil([this] { return view->isRenderComplete() && thumbnailsShown(); });
    }

    void waitUntilPageOneShown()
    {
        waitUntil([this] { return view->isRenderComplete() && thumbnailsAskedFor(); });
    }

    DocumentTab tab;
    QWidget window; // destroyed before tab, which its sidebar reads
    PdfView *view;
    ThumbnailListView *list = nullptr;
};

void openWithSidebarOurs(benchmark::State &state)
{
    ensureApplication();
    const int pages = int(state.range(0));
    const QByteArray &bytes = generatedTextDocument(pages);
    HostWindow host;
    for (auto _ : state) {
        auto window = std::make_unique<Window>(host, PdfDocument::fromData(bytes));
        window->waitUntilShown();
        state.PauseTiming();
        // Nothing carried into the next run but what the application keeps after the last
        // close (one spare page buffer).
        closeAndSettle(std::move(window));
        state.ResumeTiming();
    }
    state.counters["us_per_page"] = benchmark::Counter(
        double(pages), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void openWithSidebarPageOneOurs(benchmark::State &state, bool busy)
{
    ensureApplication();
    const int pages = int(state.range(0));
    const QByteArray &bytes = generatedTextDocument(pages);
    HostWindow host;
    std::optional<BusyMachine> machine;
    if (busy)
        machine.emplace();
    long faults = 0;
    for (auto _ : state) {
        const long faultsBefore = minorPageFaults();
        auto window = std::make_unique<Window>(host, PdfDocument::fromData(bytes));
        window->waitUntilPageOneShown();
        faults += minorPageFaults() - faultsBefore;
        state.PauseTiming();
        // The thumbnails asked for are drawn before the window goes, outside the timed part.
        window->waitUntilShown();
        closeAndSettle(std::move(window));
        state.ResumeTiming();
    }
    state.counters["faults"] = benchmark::Counter(double(faults), benchmark::Counter::kAvgIterations);
    state.counters["us_per_page"] = benchmark::Counter(
        double(pages), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void openWithSidebarMupdf(benchmark::State &state, bool busy)
{
    const int pages = int(state.range(0));
    const QByteArray &bytes = generatedTextDocument(pages);
    const float scale = float(viewPixelsPerPoint());
    std::optional<BusyMachine> machine;
    if (busy)
        machine.emplace();
    long faults = 0;
    for (auto _ : state) {
        const long faultsBefore = minorPageFaults();
        pdf_document *doc = nullptr;
        mu::guard([&](fz_context *c) {
            doc = openPlainDocument(c, bytes);
            renderPlainPage(c, doc, 0, scale);
        });
        faults += minorPageFaults() - faultsBefore;
        state.PauseTiming();
        mu::guard([&](fz_context *c) { pdf_drop_document(c, doc); });
        state.ResumeTiming();
    }
    state.counters["faults"] = benchmark::Counter(double(faults), benchmark::Counter::kAvgIterations);
    state.counters["us_per_page"] = benchmark::Counter(
        double(pages), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void scrollEverythingMemory(benchmark::State &state)
{
    ensureApplication();
    const int pages = int(state.range(0));
    HostWindow host;
    Window window(host, PdfDocument::fromData(generatedTextDocument(pages)));
    window.waitUntilShown();
    const double before = residentMegabytes();
    for (auto _ : state) {
        QScrollBar *side = window.list->verticalScrollBar();
        QScrollBar *main = window.view->verticalScrollBar();
        for (int step = 0;; ++step) {
            const double at = std::min(1.0, step * 0.002);
            side->setValue(int(side->maximum() * at));
            main->setValue(int(main->maximum() * at));
            window.waitUntilShown();
            if (at >= 1.0)
                break;
        }
    }
    state.counters["rss_before_MB"] = before;
    state.counters["rss_after_MB"] = residentMegabytes();
    state.counters["render_budget_MB"] = double(RenderService::kBudgetBytes) / (1024 * 1024);
    state.counters["render_cache_MB"] = double(RenderService::instance().cache().bytes()) / (1024 * 1024);
}

} // namespace

BENCHMARK(openWithSidebarOurs)
    ->Name("open_with_sidebar/ours")
    ->Arg(500)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(openWithSidebarMupdf, rest, false)
    ->Name("open_with_sidebar/mupdf")
    ->Arg(500)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(openWithSidebarPageOneOurs, rest, false)
    ->Name("open_with_sidebar_page_one/ours")
    ->Arg(500)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(openWithSidebarMupdf, rest, false)
    ->Name("open_with_sidebar_page_one/mupdf")
    ->Arg(500)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond);
// The same with BusyMachine's eight busy loops beside it.
BENCHMARK_CAPTURE(openWithSidebarPageOneOurs, busy, true)
    ->Name("open_with_sidebar_page_one_busy/ours")
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(openWithSidebarMupdf, busy, true)
    ->Name("open_with_sidebar_page_one_busy/mupdf")
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(scrollEverythingMemory)
    ->Name("scroll_everything_memory")
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
