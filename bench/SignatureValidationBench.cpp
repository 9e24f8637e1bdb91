// Signature validation of a generated 100-page document signed three times (each earlier
// signature compared with the whole file): ours against poppler's pdfsig on the same file, run as
// a process in the same iteration, with the ratio; and the longest GUI-thread step while the
// signatures pane validates that document and the page view scrolls it.
#include "BenchApplication.h"
#include "GeneratedDocument.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/view/PdfView.h"
#include "signing/SignaturePanelView.h"
#include "support/signatures/TestPdfSigner.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryFile>

#include <benchmark/benchmark.h>

using testsupport::PdfSignatureSpec;
using testsupport::TestPdfSigner;
using testsupport::TestPki;

namespace {

constexpr int kPages = 100;

const QByteArray &signedThreeTimes()
{
    static const QByteArray pdf = [] {
        PdfSignatureSpec spec;
        spec.signing.signer = &TestPki::shared().signer;
        spec.signing.certificates = {TestPki::shared().intermediate.certificate};
        QByteArray signedPdf = generatedTextDocument(kPages);
        for (int i = 0; i < 3; ++i)
            signedPdf = TestPdfSigner::signPdf(signedPdf, spec);
        return signedPdf;
    }();
    return pdf;
}

PDFSignatureReport::Settings testSettings()
{
    const CertificateTrust trust = TestPki::shared().trust();
    return {trust, trust, QStringLiteral("Mirvo Seal"), QStringLiteral("Mirvo Test CA")};
}

void validateAgainstPdfsig(benchmark::State &state)
{
    const QByteArray &pdf = signedThreeTimes();
    QTemporaryFile file;
    if (pdf.isEmpty() || !file.open() || file.write(pdf) != pdf.size() || !file.flush()) {
        state.SkipWithError("signed document not written");
        return;
    }
    const PDFSignatureReport::Settings settings = testSettings();
    double ours = 0;
    double pdfsig = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const QList<PDFSignatureReport> reports = PDFSignatureReport::validateSignatures(pdf, settings);
        ours += double(timer.nsecsElapsed()) / 1e6;
        if (reports.size() != 3 || reports[0].integrity != PDFSignatureReport::Integrity::intact) {
            state.SkipWithError("not three intact signatures");
            return;
        }
        timer.restart();
        QProcess process;
        process.start(QStringLiteral("pdfsig"), {file.fileName()});
        if (!process.waitForFinished(60000) || process.exitCode() != 0) {
            state.SkipWithError("pdfsig did not run");
            return;
        }
        pdfsig += double(timer.nsecsElapsed()) / 1e6;
    }
    const double iterations = double(state.iterations());
    state.counters["ours_ms"] = ours / iterations;
    state.counters["pdfsig_ms"] = pdfsig / iterations;
    state.counters["ours_per_pdfsig"] = ours / pdfsig;
}

// The pane validates on a worker while the page view scrolls the same document on the GUI thread.
void scrollWhileValidating(benchmark::State &state)
{
    ensureApplication();
    const QByteArray &pdf = signedThreeTimes();
    platform::PdfView view;
    view.resize(800, 1000);
    view.show();
    view.setDocument(platform::PdfDocument::fromData(pdf));
    QScrollBar *bar = view.verticalScrollBar();
    const PDFSignatureReport::Settings settings = testSettings();
    const SignaturePanelView::Work work{
        [settings](const QByteArray &bytes) {
            return PDFSignatureReport::validateSignatures(bytes, settings);
        },
        [](QByteArray, RequestCancellationPtr) -> QCoro::Task<bool> { co_return false; }};
    int value = 0;
    // One scroll step as the user makes it; how long the GUI thread was busy with it.
    const auto scrollStep = [&] {
        QElapsedTimer step;
        step.start();
        value = (value + 300) % (bar->maximum() + 1);
        bar->setValue(value);
        view.viewport()->repaint();
        QApplication::processEvents();
        return double(step.nsecsElapsed()) / 1e6;
    };
    // The same steps without a validation, for comparison (the first pass lays the view out).
    double alone = 0;
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < 40; ++i)
            alone = pass == 0 ? 0 : std::max(alone, scrollStep());
    }
    double longest = 0;
    int steps = 0;
    for (auto _ : state) {
        SignaturePanelView pane(pdf, work);
        pane.show();
        while (!pane.reports()) {
            longest = std::max(longest, scrollStep());
            ++steps;
        }
        if (pane.reports()->size() != 3)
            state.SkipWithError("not three reports");
    }
    state.counters["longest_gui_step_ms"] = longest;
    state.counters["longest_step_without_validation_ms"] = alone;
    state.counters["frame_ms"] = 1000.0 / 60;
    state.counters["gui_steps"] = steps;
}

} // namespace

BENCHMARK(validateAgainstPdfsig)
    ->Name("signatures_validate_100x3/ours_vs_pdfsig")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(scrollWhileValidating)
    ->Name("signatures_scroll_while_validating_100x3")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
