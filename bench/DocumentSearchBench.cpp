// The document search's whole-document find on generated 1,000-page text documents against
// fz_search_page over the same pages on one thread: a query under the hit cap, which reads every
// page, on up to four threads and on one, in an ASCII and in a Swedish document; and the diacritic
// query that fills the cap halfway through and so stops there. The CPU column is the whole
// process's (every reader thread's), the time the wall clock's.
#include "GeneratedDocument.h"
#include "document/DocumentSearch.h"
#include "document/PdfSearchableDocument.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/mu/MuContext.h"
#include "platform/pdf/mu/MuHandles.h"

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

// The same pages in Swedish: å, ä and ö on every line (Latin-1 codes of a simple font).
const QByteArray &swedishDocument()
{
    static const QByteArray made = generatedDocument(kPages, [](fz_context *ctx, fz_buffer *content, int p) {
        fz_append_string(ctx, content, "BT /F1 11 Tf 56 780 Td 14 TL\n");
        for (int line = 0; line < 45; ++line) {
            fz_append_printf(ctx, content,
                             "(Rad %d p\345 sida %d: avtalet g\344ller fr\345n och med i dag %s) '\n", line,
                             p, line == 20 ? "\326vrig information" : "f\366r b\345da parter");
        }
        fz_append_string(ctx, content, "ET\n");
    });
    return made;
}

// What a search run asks of the document, without the typing pause in front of it, with its
// twins made by a search before (the window keeps them from one search to the next).
void findOurs(benchmark::State &state, const QByteArray &bytes, const QString &query, int expectedHits,
              int readers = PdfSearchableDocument::Readers().most)
{
    PdfSearchableDocument::Readers options;
    options.most = readers;
    const PdfSearchableDocument doc(PdfDocument::fromData(bytes), options);
    doc.find(query, DocumentSearch::maxMatches);
    for (auto _ : state) {
        const QList<SearchHit> hits = doc.find(query, DocumentSearch::maxMatches);
        if (hits.size() != expectedHits)
            state.SkipWithError("unexpected hit count");
        benchmark::DoNotOptimize(hits.constData());
    }
}

// Plain MuPDF over the first pages pages, the hits counted as quads (a hit never spans lines).
void findMupdf(benchmark::State &state, const QByteArray &bytes, const char *needle, int pages,
               int expectedHits)
{
    pdf_document *doc = nullptr;
    mu::guard([&](fz_context *c) { doc = openPlainDocument(c, bytes); });
    mu::Owned<pdf_document> owner(doc);
    mu::guard([&](fz_context *c) { countPlainHits(c, doc, needle, pages); });
    for (auto _ : state) {
        int hits = 0;
        mu::guard([&](fz_context *c) { hits = countPlainHits(c, doc, needle, pages); });
        if (hits != expectedHits)
            state.SkipWithError("unexpected hit count");
    }
}

void underCapOurs(benchmark::State &state)
{
    findOurs(state, document(), QStringLiteral("sida 999:"), kLastPageHits);
}

void underCapOneThread(benchmark::State &state)
{
    findOurs(state, document(), QStringLiteral("sida 999:"), kLastPageHits, 1);
}

void underCapMupdf(benchmark::State &state)
{
    findMupdf(state, document(), "sida 999:", kPages, kLastPageHits);
}

void swedishOurs(benchmark::State &state)
{
    findOurs(state, swedishDocument(), QStringLiteral("på sida 999:"), kLastPageHits);
}

void swedishOneThread(benchmark::State &state)
{
    findOurs(state, swedishDocument(), QStringLiteral("på sida 999:"), kLastPageHits, 1);
}

void swedishMupdf(benchmark::State &state)
{
    findMupdf(state, swedishDocument(), "p\xc3\xa5 sida 999:", kPages, kLastPageHits);
}

// One "Övrig" per page: the cap is reached on page 500, which is where both sides stop.
void cappedOurs(benchmark::State &state)
{
    findOurs(state, document(), QStringLiteral("ovrig"), DocumentSearch::maxMatches);
}

void cappedMupdf(benchmark::State &state)
{
    findMupdf(state, document(), "\xc3\x96vrig", DocumentSearch::maxMatches, DocumentSearch::maxMatches);
}

} // namespace

#define SEARCH_CASE(function, name)                                                                          \
    BENCHMARK(function)->Name(name)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()

SEARCH_CASE(underCapOurs, "search_1000_pages/ours");
SEARCH_CASE(underCapMupdf, "search_1000_pages/mupdf");
SEARCH_CASE(underCapOneThread, "search_1000_pages_one_thread/ours");
SEARCH_CASE(underCapMupdf, "search_1000_pages_one_thread/mupdf");
SEARCH_CASE(swedishOurs, "search_1000_pages_swedish/ours");
SEARCH_CASE(swedishMupdf, "search_1000_pages_swedish/mupdf");
SEARCH_CASE(swedishOneThread, "search_1000_pages_swedish_one_thread/ours");
SEARCH_CASE(swedishMupdf, "search_1000_pages_swedish_one_thread/mupdf");
SEARCH_CASE(cappedOurs, "search_1000_pages_capped/ours");
SEARCH_CASE(cappedMupdf, "search_1000_pages_capped/mupdf");
