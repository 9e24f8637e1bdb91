// The process's memory as a user sees it, in the application's own window: ten rounds of opening
// the generated 1,000-page document, paging through it a screen at a time (each screen waited
// for) and closing its tab with the close command. Prints, in MiB of resident memory (RSS, from
// /proc/self/statm): the start screen before the first open, the largest while paging, and after
// each close once every document is freed, beside the render budget and a document's MuPDF
// store; with the minor page faults per page image drawn while paging and the seconds a round's
// paging took. Not a timed goal: run it alone (--benchmark_filter=memory_open_page_close), as
// memory other cases leave behind counts too.
#include "BenchApplication.h"
#include "GeneratedDocument.h"
#include "ViewRenderWait.h"
#include "app/AppCommands.h"
#include "app/DocumentWindow.h"
#include "app/MirvoApp.h"
#include "canvas/PDFKitView.h"
#include "document/AppState.h"
#include "document/FileThreadPool.h"
#include "platform/pdf/DocumentData.h"
#include "platform/pdf/mu/MuContext.h"
#include "platform/pdf/render/RenderService.h"
#include "platform/view/PdfView.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace platform;

namespace {

constexpr int kPages = 1000;
constexpr int kRounds = 10;
constexpr double kMiB = 1024.0 * 1024.0;

// Until every document is freed (the closed tab's, and the start screen's for its cover) and what
// their going set off has run: the cache dropping their images on the GUI thread, then the
// memory handed back on the releaser's thread.
void settleAfterClose()
{
    waitUntil([] { return detail::liveDocuments() == 0; });
    fileThreadPool()->waitForDone();
    settleBackgroundWork();
    settleBackgroundWork();
}

void printRow(const char *label, const std::vector<double> &values, const char *format)
{
    std::printf("memory_open_page_close: %s:", label);
    for (const double value : values)
        std::printf(format, value);
    std::printf("\n");
}

void openPageClose(benchmark::State &state)
{
    ensureApplication();
    // A desktop of its own: no recent files or settings of the user's, and no service to reach.
    QTemporaryDir home;
    for (const char *folder : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(folder, home.filePath(QString::fromLatin1(folder)).toLocal8Bit());
    qputenv("MIRVO_SERVICE_URL", "http://127.0.0.1:9");
    const QString path = home.filePath(QStringLiteral("tusen sidor.pdf"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(generatedTextDocument(kPages)) < 0) {
            state.SkipWithError("could not write the document");
            return;
        }
    }

    MirvoApp app;
    app.showDocumentWindow();
    waitUntil([&] { return app.documentWindow().isVisible(); });
    settleAfterClose();
    const double startScreen = residentMegabytes();

    long delivered = 0;
    // The service outlives this case: its connection goes with counting, before delivered does,
    // or every later render would add to a stack slot long reused.
    QObject counting;
    QObject::connect(&RenderService::instance(), &RenderService::requestEnded, &counting,
                     [&delivered](const RenderKey &, RenderOutcome outcome) {
                         delivered += outcome == RenderOutcome::Delivered ? 1 : 0;
                     });
    long faults = 0;
    long imagesWhilePaging = 0;
    double paging = 0;
    std::vector<double> afterClose;
    std::vector<double> pagingSeconds;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            app.appState().open(QUrl::fromLocalFile(path));
            waitUntil([&] {
                const PDFKitView *canvas = app.documentWindow().currentCanvas();
                return app.appState().activeTab() && canvas && canvas->pdfView() &&
                       canvas->pdfView()->isRenderComplete();
            });
            PdfView &view = *app.documentWindow().currentCanvas()->pdfView();
            QScrollBar *bar = view.verticalScrollBar();
            const long faultsBefore = minorPageFaults();
            const long deliveredBefore = delivered;
            QElapsedTimer timer;
            timer.start();
            for (int value = 0;; value += bar->pageStep()) {
                bar->setValue(std::min(value, bar->maximum()));
                waitForRender(view);
                paging = std::max(paging, residentMegabytes());
                if (value >= bar->maximum())
                    break;
            }
            pagingSeconds.push_back(double(timer.elapsed()) / 1000);
            faults += minorPageFaults() - faultsBefore;
            imagesWhilePaging += delivered - deliveredBefore;

            app.commands().action(AppCommands::Command::close)->trigger();
            waitUntil([&] { return app.appState().tabs().isEmpty(); });
            settleAfterClose();
            afterClose.push_back(residentMegabytes());
        }
    }
    const double budget = double(RenderService::kBudgetBytes) / kMiB;
    const double store = double(mu::kDocumentStoreBytes) / kMiB;
    std::printf("memory_open_page_close: start screen %.0f MiB, largest while paging %.0f MiB (render budget "
                "%.0f MiB, a document's store %.0f MiB)\n",
                startScreen, paging, budget, store);
    printRow("after each close (MiB)", afterClose, " %.0f");
    printRow("paging per round (s)", pagingSeconds, " %.1f");
    state.counters["start_screen_MB"] = startScreen;
    state.counters["paging_max_MB"] = paging;
    state.counters["first_close_MB"] = afterClose.front();
    state.counters["last_close_MB"] = afterClose.back();
    state.counters["faults_per_image"] =
        imagesWhilePaging > 0 ? double(faults) / double(imagesWhilePaging) : 0;
}

} // namespace

BENCHMARK(openPageClose)->Name("memory_open_page_close")->Unit(benchmark::kSecond)->Iterations(1);
