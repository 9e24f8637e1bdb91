// How long the GUI thread waits for a PDF-layer call while the render service draws flat out: on
// another document (four workers on 1,000 pages at zoom 2), and on the same document while a
// worker thread searches it page by page. Each case times calls (the page count, a page's crop
// box and rotation) for two seconds, between turns of the event loop and reports the 50th and 99th
// percentile and the longest in ms, beside the same calls on an idle document; the ratio row is
// the 99th percentile under load over idle. The goal: under 16 ms at the 99th percentile.
#include "BenchApplication.h"
#include "GeneratedDocument.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"
#include "platform/pdf/render/RenderClient.h"
#include "platform/pdf/render/RenderService.h"
#include "platform/pdf/text/PdfPageSearch.h"

#include <QApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

using namespace platform;

namespace {

constexpr int kPages = 1000;
constexpr qint64 kSamplingMs = 2000;

// Keeps every worker of the service busy with whole pages of document at zoom 2, asking for
// the next page as each one arrives.
class FlatOut {
public:
    explicit FlatOut(const PdfDocument &document) : document(document)
    {
        client.setLimit(64LL << 20);
        QObject::connect(&client, &RenderClient::rendered, [this](const RenderKey &) { next(); });
        for (int i = 0; i < 2 * RenderService::instance().workerCount(); ++i)
            next();
    }
    int rendered() const { return page; }

private:
    void next()
    {
        const int index = page++ % kPages;
        const QSize size = document.page(index).renderSize(2.0);
        client.request(document,
                       RenderKey{document.id(), index, renderScaleKey(2.0), QRect(QPoint(0, 0), size)},
                       RenderPriority::VisibleTile);
    }

    PdfDocument document;
    RenderClient client;
    int page = 0;
};

// The GUI thread's calls, timed one by one, with the event loop turning between them.
std::vector<double> timeCalls(const PdfDocument &document)
{
    std::vector<double> waits;
    QElapsedTimer sampling;
    sampling.start();
    for (int i = 0; sampling.elapsed() < kSamplingMs; ++i) {
        QElapsedTimer timer;
        timer.start();
        const int count = document.pageCount();
        const PdfPage page = document.page(i % count);
        benchmark::DoNotOptimize(page.box(PdfBox::Crop));
        benchmark::DoNotOptimize(page.rotation());
        waits.push_back(double(timer.nsecsElapsed()) / 1e6);
        QApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    std::sort(waits.begin(), waits.end());
    return waits;
}

void report(benchmark::State &state, const std::vector<double> &waits)
{
    state.counters["p50_ms"] = waits[waits.size() / 2];
    state.counters["p99_ms"] = waits[waits.size() * 99 / 100];
    state.counters["max_ms"] = waits.back();
    // The 99th percentile stands for the case in the ratio rows.
    state.SetIterationTime(waits[waits.size() * 99 / 100] / 1e3);
}

void idleDocument(benchmark::State &state)
{
    ensureApplication();
    const PdfDocument document = PdfDocument::fromData(generatedTextDocument(kPages));
    for (auto _ : state)
        report(state, timeCalls(document));
}

void whileAnotherDocumentRenders(benchmark::State &state)
{
    ensureApplication();
    const PdfDocument shown = PdfDocument::fromData(generatedTextDocument(kPages));
    const PdfDocument other = PdfDocument::fromData(generatedTextDocument(kPages));
    for (auto _ : state) {
        const FlatOut load(other);
        report(state, timeCalls(shown));
        state.counters["pages_rendered"] = load.rendered();
    }
}

void whileTheSameDocumentIsSearched(benchmark::State &state)
{
    ensureApplication();
    const PdfDocument document = PdfDocument::fromData(generatedTextDocument(kPages));
    for (auto _ : state) {
        std::atomic<bool> stop{false};
        std::atomic<int> searched{0};
        std::thread search([&] {
            for (int page = 0; !stop; page = (page + 1) % kPages) {
                benchmark::DoNotOptimize(platform::find(document.page(page), "Övrig"));
                ++searched;
            }
        });
        const FlatOut load(document);
        report(state, timeCalls(document));
        stop = true;
        search.join();
        state.counters["pages_searched"] = searched.load();
        state.counters["pages_rendered"] = load.rendered();
    }
}

} // namespace

BENCHMARK(idleDocument)
    ->Name("gui_wait_other_document/idle")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(whileAnotherDocumentRenders)
    ->Name("gui_wait_other_document/ours")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(idleDocument)
    ->Name("gui_wait_same_document/idle")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(whileTheSameDocumentIsSearched)
    ->Name("gui_wait_same_document/ours")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
