// How free the GUI thread stays while a tab's document is searched or saved. Search: one run over
// a generated 1,000-page document, from the moment its worker starts to the first hits shown, and
// the longest turn of the event loop until the run ends (hits on every page, so the cap ends it
// halfway; hits on the last page only, so every page is read). Save: a tab of a generated 100 MB
// document saved in place, the longest turn of the event loop until the save ends. Goals: first
// hits within 100 ms, no turn longer than 16 ms. Each longest turn is also given in the GUI
// thread's own CPU time: on a loaded machine a turn's wall time includes waiting for a core. The
// plain MuPDF rows give the work itself: the first page searched, and the document written to
// memory.
#include "BenchApplication.h"
#include "GeneratedDocument.h"
#include "document/DocumentEdits.h"
#include "document/DocumentSearch.h"
#include "document/DocumentTab.h"
#include "document/PdfSearchableDocument.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/mu/MuHandles.h"
#include "platform/view/PdfView.h"
#include "tasks/StartTask.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>

using namespace platform;

namespace {

constexpr int kPages = 1000;

// The GUI thread's own CPU time in ms.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The longest turn of the event loop in ms: by the clock on the wall, and by the CPU time the GUI
// thread itself spent in it (on a loaded machine the difference is time the thread waited for a
// core).
struct Turns {
    double wall = 0;
    double cpu = 0;
};

// Turns the event loop until done() holds and answers its longest turns.
template <typename Done> Turns longestTurnsUntil(const Done &done)
{
    Turns longest;
    while (!done()) {
        QElapsedTimer turn;
        turn.start();
        const double cpu = threadCpuMs();
        QApplication::processEvents(QEventLoop::AllEvents);
        longest.wall = std::max(longest.wall, double(turn.nsecsElapsed()) / 1e6);
        longest.cpu = std::max(longest.cpu, threadCpuMs() - cpu);
    }
    return longest;
}

void searchRun(benchmark::State &state, const QString &query)
{
    ensureApplication();
    const auto document =
        std::make_shared<PdfSearchableDocument>(PdfDocument::fromData(generatedTextDocument(kPages)));
    for (auto _ : state) {
        DocumentSearch search;
        search.setDocument(document);
        QElapsedTimer clock;
        clock.start();
        qint64 started = -1;
        qint64 firstHits = -1;
        QObject::connect(&search, &DocumentSearch::searchingChanged, [&] {
            if (search.isSearching() && started < 0)
                started = clock.nsecsElapsed();
        });
        QObject::connect(&search, &DocumentSearch::matchesChanged, [&] {
            if (firstHits < 0 && !search.matches().isEmpty())
                firstHits = clock.nsecsElapsed();
        });
        search.setQuery(query);
        const Turns longest = longestTurnsUntil([&] { return !search.isPending() && !search.isSearching(); });
        const double all = double(clock.nsecsElapsed() - started) / 1e6;
        state.counters["first_hits_ms"] = double(firstHits - started) / 1e6;
        state.counters["whole_run_ms"] = all;
        state.counters["gui_longest_turn_ms"] = longest.wall;
        state.counters["gui_longest_turn_cpu_ms"] = longest.cpu;
        state.counters["hits"] = double(search.matches().size());
        state.SetIterationTime(double(firstHits - started) / 1e9);
    }
}

void searchEveryPage(benchmark::State &state)
{
    searchRun(state, QStringLiteral("ovrig"));
}

void searchLastPage(benchmark::State &state)
{
    searchRun(state, QStringLiteral("sida 999:"));
}

// Plain MuPDF's search of the first page: the least a first hit can take.
void searchFirstPageMupdf(benchmark::State &state)
{
    pdf_document *doc = nullptr;
    mu::guard([&](fz_context *c) { doc = openPlainDocument(c, generatedTextDocument(kPages)); });
    mu::Owned<pdf_document> owner(doc);
    for (auto _ : state) {
        int hits = 0;
        mu::guard([&](fz_context *c) { hits = countPlainHits(c, doc, "\xc3\x96vrig", 1); });
        if (hits != 1)
            state.SkipWithError("unexpected hit count");
    }
}

// 100 pages, each with about 1 MB of bytes that do not compress in a comment of its content.
const QByteArray &largeDocument()
{
    static const QByteArray made = generatedDocument(100, [](fz_context *ctx, fz_buffer *content, int) {
        QRandomGenerator random(42);
        QByteArray line(1000, ' ');
        for (int i = 0; i < 1000; ++i) {
            line[0] = '%';
            for (int j = 1; j < line.size(); ++j) {
                char c = char(random.bounded(256));
                line[j] = (c == '\n' || c == '\r') ? ' ' : c;
            }
            fz_append_data(ctx, content, line.constData(), size_t(line.size()));
            fz_append_byte(ctx, content, '\n');
        }
        fz_append_string(ctx, content, "BT /F1 24 Tf 56 780 Td (Stor sida) Tj ET\n");
    });
    return made;
}

void saveLarge(benchmark::State &state)
{
    ensureApplication();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stor.pdf"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(largeDocument()) != largeDocument().size()) {
            state.SkipWithError("could not write the document");
            return;
        }
    }
    PdfOpenResult opened = openPdfFile(QUrl::fromLocalFile(path));
    if (!std::holds_alternative<OpenedPdfFile>(opened)) {
        state.SkipWithError("could not open the document");
        return;
    }
    DocumentTab tab(std::get<OpenedPdfFile>(std::move(opened)), QUrl::fromLocalFile(path));
    tab.setChangedFileQuestion(
        [](const QString &) -> QCoro::Task<ChangedFileAnswer> { co_return ChangedFileAnswer::cancel; });
    tab.setSaveFailureReporter([](const QString &, const QString &) -> QCoro::Task<> { co_return; });
    // What a user does meanwhile: an edit (refused while the document is written), a look at the
    // page count, a link under the pointer and a drag over text in the page view.
    platform::PdfView view;
    view.resize(600, 800);
    view.setDocument(tab.document());
    QObject::connect(&tab, &DocumentTab::writingDocumentChanged, &view,
                     [&] { view.setDocumentHeld(tab.isWritingDocument()); });
    int actions = 0;
    QTimer user;
    user.setInterval(2);
    QObject::connect(&user, &QTimer::timeout, [&] {
        tab.edits().rotatePage(nullptr, 0, 90);
        benchmark::DoNotOptimize(tab.document().pageCount());
        benchmark::DoNotOptimize(view.linkAt(QPointF(100, 100)));
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseMove, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, QPointF(80 + 10 * actions % 200, 60), QPointF(), Qt::LeftButton,
                              type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                              Qt::NoModifier);
            QApplication::sendEvent(view.viewport(), &event);
        }
        ++actions;
    });
    // The user stops with the save: an edit made in the same turn just after it would leave the tab
    // modified, as it should, and look like a failed save here.
    QObject::connect(&tab, &DocumentTab::saveRunningChanged, &user, [&] {
        if (!tab.isSaveRunning())
            user.stop();
    });
    Turns worst; // over the iterations
    for (auto _ : state) {
        tab.setModified(true);
        actions = 0;
        QElapsedTimer clock;
        clock.start();
        const double cpu = threadCpuMs();
        user.start();
        startTask(tab.save());
        // The save runs on the GUI thread up to its first wait, inside startTask: that blocks too.
        Turns longest{double(clock.nsecsElapsed()) / 1e6, threadCpuMs() - cpu};
        const Turns turns = longestTurnsUntil([&] { return !tab.isSaveRunning(); });
        longest = {std::max(longest.wall, turns.wall), std::max(longest.cpu, turns.cpu)};
        user.stop();
        state.counters["save_ms"] = double(clock.nsecsElapsed()) / 1e6;
        state.counters["gui_actions"] = actions;
        worst = {std::max(worst.wall, longest.wall), std::max(worst.cpu, longest.cpu)};
        state.counters["gui_longest_turn_ms"] = worst.wall;
        state.counters["gui_longest_turn_cpu_ms"] = worst.cpu;
        state.counters["file_mb"] = double(QFile(path).size()) / 1e6;
        if (tab.isModified())
            state.SkipWithError("the save failed");
        state.SetIterationTime(longest.wall / 1e3);
    }
}

// Plain MuPDF writing the same document to memory, compressed as a save writes it.
void writeLargeMupdf(benchmark::State &state)
{
    pdf_document *doc = nullptr;
    mu::guard([&](fz_context *c) { doc = openPlainDocument(c, largeDocument()); });
    mu::Owned<pdf_document> owner(doc);
    for (auto _ : state) {
        mu::guard([&](fz_context *c) {
            pdf_write_options options = pdf_default_write_options;
            options.do_garbage = 1;
            options.do_compress = 1;
            fz_buffer *buffer = fz_new_buffer(c, 1 << 20);
            fz_output *output = fz_new_output_with_buffer(c, buffer);
            pdf_write_document(c, doc, output, &options);
            fz_close_output(c, output);
            fz_drop_output(c, output);
            fz_drop_buffer(c, buffer);
        });
    }
}

} // namespace

BENCHMARK(searchEveryPage)
    ->Name("search_run_1000_pages/first_hits")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(searchLastPage)
    ->Name("search_run_1000_pages_last_page/first_hits")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(searchFirstPageMupdf)
    ->Name("search_run_1000_pages/mupdf_first_page")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(saveLarge)
    ->Name("save_100mb/gui_longest_turn")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(writeLargeMupdf)->Name("save_100mb/mupdf_write")->Unit(benchmark::kMillisecond)->Iterations(2);
