// The process's memory over a long working session in the application's own window, round after
// round: open three to five documents (generated ones: 1,000 pages of text, Swedish text, tables, a
// signed file, a short letter; and in turn every PDF of the tests' data: other programs' files,
// tables, signed files, right-to-left text), and in each page through a few screens, zoom in and
// out, search (a word on every page, then one on none), select a page's text and copy it,
// highlight a line and undo it, turn a page in the page overview, export to Word and to Excel,
// show the signatures pane; then close every tab without saving. After each round's close, once
// every document is freed and the releaser has handed memory back a last time once the close's
// work ended, it prints the resident memory (RSS), what the allocator holds in use and free, the
// process's threads and open files. Not a timed goal and not part of a plain run's
// figures: MIRVO_SESSION_ROUNDS sets the rounds (12 by default), MIRVO_SESSION_MINUTES runs
// rounds for that long instead; MIRVO_SESSION_ALLOCATOR names a file for each round's allocator
// state (dumpAllocator). Run it alone (--benchmark_filter=memory_session), as memory other
// cases leave behind counts too.
#include "BenchApplication.h"
#include "GeneratedDocument.h"
#include "ViewRenderWait.h"
#include "annotations/NewAnnotation.h"
#include "app/AppCommands.h"
#include "app/DocumentWindow.h"
#include "app/MirvoApp.h"
#include "canvas/PDFKitView.h"
#include "canvas/PDFKitViewCoordinator.h"
#include "document/AppState.h"
#include "document/DocumentSearch.h"
#include "document/DocumentTab.h"
#include "document/FileThreadPool.h"
#include "pagetools/PDFExportCommands.h"
#include "pagetools/PageOrganizerView.h"
#include "pagetools/PageOrganizerViewModel.h"
#include "platform/pdf/DocumentData.h"
#include "platform/pdf/DocumentReleaser.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/render/RenderService.h"
#include "platform/pdf/support/ImageBufferPool.h"
#include "platform/pdf/support/SpareBlocks.h"
#include "platform/view/PdfView.h"
#include "signing/SignaturePanelView.h"
#include "support/signatures/TestPdfSigner.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QUndoStack>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace platform;

namespace {

// Until every document is freed and what their going set off has run.
void settleAfterClose()
{
    waitUntil([] { return detail::liveDocuments() == 0; });
    fileThreadPool()->waitForDone();
    settleBackgroundWork();
    settleBackgroundWork();
}

// With MIRVO_SESSION_ALLOCATOR set to a file, each round's reading appends the allocator's state
// there (malloc_info: each arena's free blocks by size, its top included) and the resident size of
// each anonymous mapping of 1 MiB or more, to tell which arena holds what a round kept.
void dumpAllocator(int round)
{
    static const QByteArray path = qgetenv("MIRVO_SESSION_ALLOCATOR");
    if (path.isEmpty())
        return;
    FILE *out = std::fopen(path.constData(), "a");
    if (!out)
        return;
    std::fprintf(out, "<round n=\"%d\">\n", round);
    malloc_info(0, out);
    QFile maps(QStringLiteral("/proc/self/smaps"));
    if (maps.open(QIODevice::ReadOnly)) {
        QByteArray range;
        bool anonymous = false;
        for (const QByteArray &line : maps.readAll().split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (!fields.isEmpty() && fields[0].contains('-') && !fields[0].endsWith(':')) {
                range = fields[0];
                anonymous = fields.size() < 6;
            } else if (anonymous && line.startsWith("Rss:") && fields.size() >= 2 && fields[1].toLongLong() >= 1024) {
                std::fprintf(out, "<mapping range=\"%s\" rss_kb=\"%s\"/>\n", range.constData(), fields[1].constData());
            }
        }
    }
    std::fprintf(out, "</round>\n");
    std::fclose(out);
}

double heapInUseMegabytes()
{
    const struct mallinfo2 heap = mallinfo2();
    return double(heap.uordblks + heap.hblkhd) / (1 << 20);
}

// Until what the close set off has ended as well: renders withdrawn from the closed views still
// ending on their workers, their results on their way to the GUI thread, and the objects whose
// deletion the close put off to the event loop (which a bare processEvents outside a running loop
// never deletes). Each of these can free more of the others, so it goes round until a pass finds
// nothing left.
void finishCloseWork()
{
    for (int pass = 0; pass < 100; ++pass) {
        const double before = heapInUseMegabytes();
        waitUntil([] { return RenderService::instance().pendingCount() == 0; });
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        settleAfterClose();
        if (heapInUseMegabytes() == before && RenderService::instance().pendingCount() == 0)
            return;
    }
}

// Resident memory of one kind from /proc/self/status ("RssAnon", "RssFile"), in MiB.
double residentOfKind(const QByteArray &kind)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(kind + ':'))
            return line.mid(kind.size() + 1).trimmed().split(' ').front().toDouble() / 1024;
    }
    return 0;
}

int countEntries(const char *folder)
{
    return int(QDir(QString::fromLatin1(folder)).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());
}

bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray swedishText(int pages)
{
    return generatedDocument(pages, [](fz_context *ctx, fz_buffer *content, int p) {
        fz_append_string(ctx, content, "BT /F1 11 Tf 56 780 Td 14 TL\n");
        for (int line = 0; line < 45; ++line)
            fz_append_printf(ctx, content,
                             "(Rad %d p\345 sida %d: avtalet g\344ller fr\345n och med i dag) '\n", line, p);
        fz_append_string(ctx, content, "ET\n");
    });
}

QByteArray tables(int pages)
{
    return generatedDocument(pages, [](fz_context *ctx, fz_buffer *content, int p) {
        fz_append_printf(ctx, content, "BT /F1 14 Tf 56 790 Td (Prislista sida %d) Tj ET\n", p + 1);
        for (int row = 0; row < 30; ++row) {
            const int y = 750 - 16 * row;
            fz_append_printf(ctx, content,
                             "BT /F1 10 Tf 56 %d Td (Artikel %d) Tj ET BT /F1 10 Tf 220 %d Td (%d) Tj ET "
                             "BT /F1 10 Tf 320 %d Td (%d,%02d) Tj ET\n",
                             y, row + 1, y, row * 3 + p, y, row * 7 + 1, row);
        }
    });
}

QByteArray signedDocument()
{
    testsupport::PdfSignatureSpec spec;
    spec.signing.signer = &testsupport::TestPki::shared().signer;
    spec.signing.certificates = {testsupport::TestPki::shared().intermediate.certificate};
    QByteArray pdf = generatedTextDocument(30);
    for (int i = 0; i < 2; ++i)
        pdf = testsupport::TestPdfSigner::signPdf(pdf, spec);
    return pdf;
}

struct Session {
    MirvoApp &app;
    QString folder;
    std::vector<QString> documents;
    int round = 0;
    std::size_t next = 0;    // the next document to open
    QString lastOpened = {}; // the last document opened, for the log

    DocumentTab &tab() const { return *app.appState().activeTab(); }
    PDFKitView &canvas() const { return *app.documentWindow().currentCanvas(); }
    PdfView &view() const { return *canvas().pdfView(); }
    QAction *command(AppCommands::Command which) const { return app.commands().action(which); }

    void awaitView() const
    {
        waitUntil([&] {
            const PDFKitView *shown = app.documentWindow().currentCanvas();
            return shown && shown->pdfView() && shown->pdfView()->isRenderComplete();
        });
    }

    void search(const QString &query) const
    {
        DocumentSearch &search = tab().search();
        search.setQuery(query);
        waitUntil([&] { return !search.isPending() && !search.isSearching(); });
    }

    void page() const
    {
        QScrollBar *bar = view().verticalScrollBar();
        for (int screen = 0; screen < 4; ++screen) {
            bar->setValue(std::min(bar->value() + bar->pageStep(), bar->maximum()));
            waitForRender(view());
        }
        command(AppCommands::Command::zoomIn)->trigger();
        awaitView();
        command(AppCommands::Command::zoomOut)->trigger();
        awaitView();
    }

    void copyAndMark() const
    {
        const int page = tab().currentPageIndex();
        view().selectPageText(page);
        command(AppCommands::Command::copy)->trigger();
        view().clearSelection();
        if (canvas().coordinator()->addAnnotation(
                page, NewAnnotation::markup("Highlight", QRectF(72, 700, 220, 12), Qt::yellow, 0.4))) {
            awaitView();
            command(AppCommands::Command::undo)->trigger();
            awaitView();
        }
    }

    void turnInOverview() const
    {
        tab().setViewMode(ViewMode::grid);
        waitUntil([&] { return app.documentWindow().findChild<PageOrganizerView *>() != nullptr; });
        settleBackgroundWork();
        if (auto *organizer = app.documentWindow().findChild<PageOrganizerView *>())
            organizer->viewModel().rotatePages({0}, 90);
        settleBackgroundWork();
        tab().setViewMode(ViewMode::scroll);
        awaitView();
    }

    void exportBoth() const
    {
        PDFExportCommands &exports = app.commands().exportCommands();
        for (const auto &[item, name] : {std::pair(PDFExportCommands::Item::word, "export.docx"),
                                         std::pair(PDFExportCommands::Item::excel, "export.xlsx")}) {
            const QString path = QDir(folder).filePath(QString::fromLatin1(name));
            PDFExportCommands::Hooks hooks;
            hooks.chooseDestination = [path](const QString &, const QString &, const QString &,
                                             const QString &) { return std::optional<QString>(path); };
            // A document without tables has no Excel export: told, not shown.
            hooks.showFailure = [](QString message, QString detail) -> QCoro::Task<> {
                if (!detail.contains(QStringLiteral("tabeller")))
                    std::fprintf(stderr, "memory_session: an export failed: %s %s\n", qPrintable(message),
                                 qPrintable(detail));
                co_return;
            };
            exports.setHooks(hooks);
            bool finished = false;
            const QMetaObject::Connection done = QObject::connect(&exports, &PDFExportCommands::flowFinished,
                                                                  [&finished] { finished = true; });
            exports.action(item)->trigger();
            waitUntil([&] { return finished; });
            QObject::disconnect(done);
            QFile::remove(path);
        }
    }

    void showSignatures() const
    {
        tab().setInspectorPane(InspectorPane::signatures);
        tab().setInspectorVisible(true);
        waitUntil([&] {
            const auto *pane = app.documentWindow().findChild<SignaturePanelView *>();
            return pane && pane->isVisible() && pane->reports().has_value();
        });
    }

    void run()
    {
        const int count = 3 + round % 3;
        for (int k = 0; k < count; ++k) {
            lastOpened = documents[next++ % documents.size()];
            app.appState().openInBackground(QUrl::fromLocalFile(lastOpened));
        }
        waitUntil([&] { return app.appState().pendingOpens().isEmpty(); });
        const QList<DocumentTab *> opened = app.appState().tabs();
        for (qsizetype k = 0; k < opened.size(); ++k) {
            app.appState().setActiveTabID(opened[k]->id());
            awaitView();
            page();
            search(QStringLiteral("avtalet"));
            search(QStringLiteral("kvantfysik"));
            search(QString());
            copyAndMark();
            if (k == 0)
                turnInOverview();
            if (k == 0 || tab().title() == QStringLiteral("prislista.pdf"))
                exportBoth();
            if (tab().isSigned())
                showSignatures();
        }
        // Closed as "Spara inte" closes a changed tab.
        for (DocumentTab *tab : opened)
            app.appState().removeTab(tab->id());
        waitUntil([&] { return app.appState().tabs().isEmpty(); });
        ++round;
    }
};

void memorySession(benchmark::State &state)
{
    ensureApplication();
    QTemporaryDir home;
    for (const char *folder : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(folder, home.filePath(QString::fromLatin1(folder)).toLocal8Bit());
    qputenv("MIRVO_SERVICE_URL", "http://127.0.0.1:9");
    const std::vector<std::pair<QString, QByteArray>> files{
        {QStringLiteral("tusen sidor.pdf"), generatedTextDocument(1000)},
        {QStringLiteral("avtal.pdf"), swedishText(300)},
        {QStringLiteral("prislista.pdf"), tables(60)},
        {QStringLiteral("signerad.pdf"), signedDocument()},
        {QStringLiteral("brev.pdf"), generatedTextDocument(2)},
    };
    std::vector<QString> paths;
    for (const auto &[name, bytes] : files) {
        paths.push_back(home.filePath(name));
        if (!write(paths.back(), bytes)) {
            state.SkipWithError("could not write the documents");
            return;
        }
    }
    // Between the generated ones, the tests' real files one after the other (those that open
    // without a password).
    std::vector<QString> real;
    QDirIterator found(QStringLiteral(MIRVO_TEST_SUPPORT_DIR "/../data"), {QStringLiteral("*.pdf")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (found.hasNext()) {
        const QString path = found.next();
        try {
            if (!PdfDocument::fromFile(path).needsPassword())
                real.push_back(path);
        } catch (const PdfError &) {
            // Not opened in the window either.
        }
    }
    std::sort(real.begin(), real.end());
    std::vector<QString> mixed;
    for (std::size_t k = 0; k < std::max(paths.size(), real.size()); ++k) {
        if (k < paths.size())
            mixed.push_back(paths[k]);
        if (k < real.size())
            mixed.push_back(real[k]);
    }
    std::printf("memory_session: %zu documents in turn\n", mixed.size());
    const int rounds = qEnvironmentVariableIsSet("MIRVO_SESSION_ROUNDS")
                           ? qEnvironmentVariableIntValue("MIRVO_SESSION_ROUNDS")
                           : 12;
    const double minutes = qEnvironmentVariable("MIRVO_SESSION_MINUTES").toDouble();

    MirvoApp app;
    app.showDocumentWindow();
    app.appState().setOpenFailureReporter([](const QUrl &url, PdfOpenFailure) {
        std::fprintf(stderr, "memory_session: %s did not open\n", qPrintable(url.toLocalFile()));
    });
    waitUntil([&] { return app.documentWindow().isVisible(); });
    settleAfterClose();
    std::printf("memory_session: start screen %.1f MiB\n", residentMegabytes());
    std::fflush(stdout);
    Session session{app, home.path(), mixed};
    std::vector<double> afterClose;
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state) {
        while (minutes > 0 ? clock.elapsed() < qint64(minutes * 60000) : session.round < rounds) {
            const int settledBefore = detail::DocumentReleaser::instance().settledHandBacks();
            session.run();
            settleAfterClose();
            // Read once every document is freed, and again once what the close set off has ended:
            // memory the first reading has more of was still on its way out.
            const double early = residentMegabytes();
            const double earlyHeap = heapInUseMegabytes();
            finishCloseWork();
            const double beforeSettled = residentMegabytes();
            // And once the releaser has handed back what that later work freed.
            waitUntil(
                [&] { return detail::DocumentReleaser::instance().settledHandBacks() > settledBefore; });
            afterClose.push_back(residentMegabytes());
            // What the allocator holds: in use, and free but kept in its arenas.
            const struct mallinfo2 heap = mallinfo2();
            // What is kept on purpose for the next document: the spare image buffer of the last
            // document's first page, and the large blocks freed last.
            const double spareImage = double(detail::ImageBufferPool::instance().spareBytes()) / (1 << 20);
            const double spareBlocks = double(spareBlockBytes()) / (1 << 20);
            std::printf(
                "memory_session: round %d at %.1f min: %.1f MiB after close (heap %.1f MiB in use, %.1f "
                "MiB free; once the documents were freed %.1f MiB, heap %.1f MiB; before the settled "
                "hand-back %.1f MiB; kept for the next document: first page image %.1f MiB, blocks %.1f "
                "MiB; resident anonymous %.1f MiB, of files %.1f MiB), %d threads, %d files; last: %s\n",
                session.round, double(clock.elapsed()) / 60000, afterClose.back(),
                double(heap.uordblks + heap.hblkhd) / (1 << 20), double(heap.fordblks) / (1 << 20), early,
                earlyHeap, beforeSettled, spareImage, spareBlocks, residentOfKind("RssAnon"),
                residentOfKind("RssFile"), countEntries("/proc/self/task"), countEntries("/proc/self/fd"),
                qPrintable(QFileInfo(session.lastOpened).fileName()));
            std::fflush(stdout);
            dumpAllocator(session.round);
        }
    }
    if (afterClose.size() >= 10) {
        state.counters["round_10_MB"] = afterClose[9];
        state.counters["last_MB"] = afterClose.back();
    }
}

} // namespace

BENCHMARK(memorySession)->Name("memory_session")->Unit(benchmark::kSecond)->Iterations(1);
