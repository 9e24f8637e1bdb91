// The document search's whole-document find on one generated 1,000-page text document against
// fz_search_page over the same pages: a query under the hit cap, which reads every page, and the
// diacritic query that fills the cap halfway through and so stops there.
#include "GeneratedDocument.h"
#include "document/DocumentSearch.h"
#include "document/PdfSearchableDocument.h"
#include "platform/pdf/MuContext.h"
#include "platform/pdf/MuHandles.h"
#include "platform/pdf/PdfDocument.h"

#include <benchmark/benchmark.h>

using namespace platform;

namespace {

constexpr int kPages = 1000;
// Every line of the last page reads "Rad N pa sida 999: ...", so 45 hits, all on that page.
constexpr int kLastPageHits = 45;

const QByteArray &document()
{
    return generatedTextDocument(kPages);
}

// What a search run asks of the document, without the typing pause in front of it.
void findOurs(benchmark::State &state, const QString &query, int expectedHits)
{
    const PdfSearchableDocument doc(PdfDocument::fromData(document()));
    for (auto _ : state) {
        const QList<SearchHit> hits = doc.find(query, DocumentSearch::maxMatches);
        if (hits.size() != expectedHits)
            state.SkipWithError("unexpected hit count");
        benchmark::DoNotOptimize(hits.constData());
    }
}

// Plain MuPDF over the first pages pages, the hits counted as quads (a hit never spans lines).
void findMupdf(benchmark::State &state, const char *needle, int pages, int expectedHits)
{
    pdf_document *doc = nullptr;
    mu::guard([&](fz_context *c) { doc = openPlainDocument(c, document()); });
    mu::Owned<pdf_document> owner(doc);
    for (auto _ : state) {
        int hits = 0;
        mu::guard([&](fz_context *c) { hits = countPlainHits(c, doc, needle, pages); });
        if (hits != expectedHits)
            state.SkipWithError("unexpected hit count");
    }
}

void underCapOurs(benchmark::State &state)
{
    findOurs(state, QStringLiteral("sida 999:"), kLastPageHits);
}

void underCapMupdf(benchmark::State &state)
{
    findMupdf(state, "sida 999:", kPages, kLastPageHits);
}

// One "Övrig" per page: the cap is reached on page 500, which is where both sides stop.
void cappedOurs(benchmark::State &state)
{
    findOurs(state, QStringLiteral("ovrig"), DocumentSearch::maxMatches);
}

void cappedMupdf(benchmark::State &state)
{
    findMupdf(state, "\xc3\x96vrig", DocumentSearch::maxMatches, DocumentSearch::maxMatches);
}

} // namespace

BENCHMARK(underCapOurs)->Name("search_1000_pages/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(underCapMupdf)->Name("search_1000_pages/mupdf")->Unit(benchmark::kMillisecond);
BENCHMARK(cappedOurs)->Name("search_1000_pages_capped/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(cappedMupdf)->Name("search_1000_pages_capped/mupdf")->Unit(benchmark::kMillisecond);
