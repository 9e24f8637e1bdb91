// The page view against plain MuPDF on a generated 1,000-page document: the time until the first
// page is on screen (open, lay out, render the visible tiles) against opening and rendering page
// one, and a full scroll from top to bottom, each screenful waited for, against rendering every
// page once. A third case scrolls without waiting and reports the longest GUI-thread step. A
// fourth times the first page after the last document closed, and after that close has settled,
// against the first page while another document is open.
#include "BenchApplication.h"
#include "GeneratedDocument.h"
#include "HostWindow.h"
#include "ViewRenderWait.h"
#include "platform/pdf/DocumentReleaser.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/mu/MuContext.h"
#include "platform/view/PdfView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>

#include <memory>

#include <benchmark/benchmark.h>

using namespace platform;

namespace {

constexpr int kPages = 1000;
constexpr double kScale = 1.0;

// A page view showing the document's first page in the case's window, drawn.
std::unique_ptr<PdfView> showFirstPage(HostWindow &host, const QByteArray &bytes)
{
    auto view = std::make_unique<PdfView>();
    view->setFixedSize(800, 1000);
    host.show(*view);
    view->setScaleFactor(kScale);
    view->setDocument(PdfDocument::fromData(bytes));
    waitForRender(*view);
    return view;
}

void firstPageOurs(benchmark::State &state)
{
    ensureApplication();
    const QByteArray &bytes = generatedTextDocument(kPages);
    HostWindow host;
    for (auto _ : state) {
        auto view = showFirstPage(host, bytes);
        state.PauseTiming();
        closeAndSettle(std::move(view));
        state.ResumeTiming();
    }
}

// The first page after the last document closed (its page buffers handed back but one) against
// the first page while another document is open (every spare buffer kept), alternated in one run.
// Settled, after the last close has settled (no spare page buffer, and the render workers ended
// and started anew by the first page's request).
void firstPageAfterLastClose(benchmark::State &state, bool settled)
{
    ensureApplication();
    const QByteArray &bytes = generatedTextDocument(kPages);
    HostWindow host;
    const auto lastClose = [settled](auto shown) {
        const int before = detail::DocumentReleaser::instance().settledHandBacks();
        closeAndSettle(std::move(shown));
        if (settled)
            waitUntil([before] { return detail::DocumentReleaser::instance().settledHandBacks() > before; });
    };
    const auto firstPage = [&bytes, &host](auto close) {
        QElapsedTimer timer;
        timer.start();
        auto view = showFirstPage(host, bytes);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        close(std::move(view));
        return ms;
    };
    const auto closeView = [](std::unique_ptr<PdfView> view) { closeAndSettle(std::move(view)); };
    firstPage(lastClose); // what earlier cases left is gone, and a page drawn before the first close
    double afterClose = 0;
    double anotherOpen = 0;
    for (auto _ : state) {
        afterClose += firstPage(lastClose);
        auto other = std::make_unique<PdfDocument>(PdfDocument::fromData(bytes));
        anotherOpen += firstPage(closeView);
        lastClose(std::move(other));
    }
    const double runs = double(state.iterations());
    state.counters["after_close_ms"] = afterClose / runs;
    state.counters["another_open_ms"] = anotherOpen / runs;
    state.counters["ratio"] = afterClose / anotherOpen;
}

void firstPageMupdf(benchmark::State &state)
{
    const float scale = float(kScale * viewPixelsPerPoint());
    const QByteArray &bytes = generatedTextDocument(kPages);
    for (auto _ : state) {
        pdf_document *doc = nullptr;
        mu::guard([&](fz_context *c) {
            doc = openPlainDocument(c, bytes);
            renderPlainPage(c, doc, 0, scale);
        });
        state.PauseTiming();
        mu::guard([&](fz_context *c) { pdf_drop_document(c, doc); });
        state.ResumeTiming();
    }
}

void fullScrollOurs(benchmark::State &state)
{
    ensureApplication();
    PdfView view;
    view.resize(800, 1000);
    view.show();
    view.setScaleFactor(kScale);
    view.setDocument(PdfDocument::fromData(generatedTextDocument(kPages)));
    QScrollBar *bar = view.verticalScrollBar();
    long faults = 0;
    for (auto _ : state) {
        state.PauseTiming();
        view.setCacheLimit(0); // every page rendered anew in each run
        view.setCacheLimit(256LL * 1024 * 1024);
        bar->setValue(0);
        const long before = minorPageFaults();
        state.ResumeTiming();
        for (int value = 0;; value += bar->pageStep()) {
            bar->setValue(std::min(value, bar->maximum()));
            waitForRender(view);
            if (value >= bar->maximum())
                break;
        }
        faults += minorPageFaults() - before;
    }
    state.counters["cache_MB"] = double(view.cacheBytes()) / (1024 * 1024);
    // What fresh page-image buffers cost: each touches every 4 KB page it is drawn into once.
    state.counters["faults_per_page"] = double(faults) / double(state.iterations() * kPages);
}

void fullScrollMupdf(benchmark::State &state)
{
    const float scale = float(kScale * viewPixelsPerPoint());
    const QByteArray &bytes = generatedTextDocument(kPages);
    pdf_document *doc = nullptr;
    mu::guard([&](fz_context *c) { doc = openPlainDocument(c, bytes); });
    for (auto _ : state) {
        mu::guard([&](fz_context *c) {
            for (int i = 0; i < kPages; ++i)
                renderPlainPage(c, doc, i, scale);
        });
    }
    mu::guard([&](fz_context *c) { pdf_drop_document(c, doc); });
}

// Scrolling as fast as events come: the GUI thread never waits for a page.
void scrollWithoutWaiting(benchmark::State &state)
{
    ensureApplication();
    PdfView view;
    view.resize(800, 1000);
    view.show();
    view.setScaleFactor(kScale);
    view.setDocument(PdfDocument::fromData(generatedTextDocument(kPages)));
    QScrollBar *bar = view.verticalScrollBar();
    double longest = 0;
    for (auto _ : state) {
        for (int value = 0; value <= bar->maximum(); value += 600) {
            QElapsedTimer step;
            step.start();
            bar->setValue(value);
            view.viewport()->repaint();
            QApplication::processEvents();
            longest = std::max(longest, step.nsecsElapsed() / 1e6);
        }
    }
    state.counters["longest_step_ms"] = longest;
}

} // namespace

BENCHMARK(firstPageOurs)->Name("view_first_page_1000/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(firstPageMupdf)->Name("view_first_page_1000/mupdf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(firstPageAfterLastClose, closed, false)
    ->Name("view_first_page_after_last_close")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK_CAPTURE(firstPageAfterLastClose, settled, true)
    ->Name("view_first_page_after_settled_close")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK(fullScrollOurs)->Name("view_full_scroll_1000/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(fullScrollMupdf)->Name("view_full_scroll_1000/mupdf")->Unit(benchmark::kMillisecond);
BENCHMARK(scrollWithoutWaiting)
    ->Name("view_scroll_no_wait_1000")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
