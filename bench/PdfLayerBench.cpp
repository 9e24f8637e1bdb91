// Our PDF layer against plain MuPDF on one generated 200-page text document: open and render the
// first page, the text lines of every page, and a word found on every page.
#include "GeneratedDocument.h"
#include "pdf/CorePDFEngine.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"
#include "platform/pdf/mu/MuContext.h"
#include "platform/pdf/mu/MuHandles.h"
#include "platform/pdf/text/PdfPageSearch.h"

#include <benchmark/benchmark.h>

using namespace platform;

namespace {

// The document is built with this many pages, the page loops run up to it, and both find cases
// expect it as their hit total, one hit a page.
constexpr int kPages = 200;

const QByteArray &document()
{
    return generatedTextDocument(kPages);
}

void openAndRenderOurs(benchmark::State &state)
{
    // Fetched before the loop so that building the document is not timed.
    const QByteArray &bytes = document();
    for (auto _ : state) {
        // Constructed inside the loop, so each round pays for opening and destroying the document
        // as well as for drawing, as the MuPDF side does with its open and drops.
        const PdfDocument doc = PdfDocument::fromData(bytes);
        benchmark::DoNotOptimize(doc.page(0).render(1.0));
    }
}

void openAndRenderMupdf(benchmark::State &state)
{
    const QByteArray &bytes = document();
    fz_context *ctx = mu::context();
    for (auto _ : state) {
        mu::guard([&](fz_context *c) {
            pdf_document *doc = openPlainDocument(c, bytes);
            fz_page *page = fz_load_page(c, &doc->super, 0);
            // The identity matrix gives one pixel per PDF point, and the final 0 asks for no alpha
            // channel, so the page is drawn on white.
            fz_pixmap *pixmap = fz_new_pixmap_from_page(c, page, fz_identity, fz_device_rgb(c), 0);
            benchmark::DoNotOptimize(fz_pixmap_samples(c, pixmap));
            fz_drop_pixmap(c, pixmap);
            fz_drop_page(c, page);
            pdf_drop_document(c, doc);
        });
    }
    (void)ctx;
}

void linesOfEveryPageOurs(benchmark::State &state)
{
    const PdfDocument doc = PdfDocument::fromData(document());
    for (auto _ : state) {
        for (int i = 0; i < kPages; ++i)
            benchmark::DoNotOptimize(CorePDFDocument::extractTextLines(doc.page(i)));
    }
}

void linesOfEveryPageMupdf(benchmark::State &state)
{
    pdf_document *doc = nullptr;
    // The pointer leaves the lambda through the captured doc, so one open serves all rounds and
    // stays out of the timing.
    mu::guard([&](fz_context *c) { doc = openPlainDocument(c, document()); });
    mu::Owned<pdf_document> owner(doc);
    for (auto _ : state) {
        mu::guard([&](fz_context *c) { readPlainTexts(c, doc, kPages); });
    }
}

void findOnEveryPageOurs(benchmark::State &state)
{
    const PdfDocument doc = PdfDocument::fromData(document());
    for (auto _ : state) {
        size_t hits = 0;
        // The query is lower case with a plain o, so reaching the total depends on find matching
        // it to "Övrig" in the page text.
        for (int i = 0; i < kPages; ++i)
            hits += platform::find(doc.page(i), QStringLiteral("ovrig")).size();
        if (hits != kPages)
            state.SkipWithError("a page without its hit");
    }
}

void findOnEveryPageMupdf(benchmark::State &state)
{
    pdf_document *doc = nullptr;
    mu::guard([&](fz_context *c) { doc = openPlainDocument(c, document()); });
    mu::Owned<pdf_document> owner(doc);
    for (auto _ : state) {
        int hits = 0;
        // The two escaped bytes are Ö in UTF-8; the second escape ends at v, which is no hex
        // digit.
        mu::guard([&](fz_context *c) { hits = countPlainHits(c, doc, "\xc3\x96vrig", kPages); });
        if (hits != kPages)
            state.SkipWithError("a page without its hit");
    }
}

} // namespace

// printRatios pairs runs by the text before the last slash, so both sides of a case must share it
// exactly or their ratio row disappears.
BENCHMARK(openAndRenderOurs)->Name("open_render_page1/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(openAndRenderMupdf)->Name("open_render_page1/mupdf")->Unit(benchmark::kMillisecond);
BENCHMARK(linesOfEveryPageOurs)->Name("lines_every_page/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(linesOfEveryPageMupdf)->Name("lines_every_page/mupdf")->Unit(benchmark::kMillisecond);
BENCHMARK(findOnEveryPageOurs)->Name("find_word_every_page/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(findOnEveryPageMupdf)->Name("find_word_every_page/mupdf")->Unit(benchmark::kMillisecond);
