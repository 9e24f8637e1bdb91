// Table detection on one tall page, 3,200 rows of 5 columns of 4 pt text at 1.2 line spacing,
// against plain MuPDF reading the same page's structured text (what detection starts from). Both
// sides open the bytes and load the page once, and read it once before they are timed (whichever
// ran before in the process, each side starts warm); each round reads the page afresh.
#include "GeneratedDocument.h"
#include "pagetools/PDFTools.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"
#include "platform/pdf/mu/MuContext.h"

#include <benchmark/benchmark.h>

using namespace platform;

namespace {

constexpr int kRows = 3200;
constexpr double kFontSize = 4;
constexpr double kLinePitch = 1.2 * kFontSize;
constexpr double kMargin = 36;

// Rows from the top down: an article, a count, a date, an amount and a store, left-aligned.
const QByteArray &tallTable()
{
    static const QByteArray made = generatedDocument(
        1,
        [](fz_context *ctx, fz_buffer *content, int) {
            for (int row = 0; row < kRows; ++row) {
                const double y = kMargin + kLinePitch * (kRows - 1 - row);
                fz_append_printf(ctx, content,
                                 "BT /F1 %g Tf 36 %g Td (Artikel %04d) Tj 70 0 Td (%d) Tj 40 0 Td "
                                 "(2026-%02d-%02d) Tj 60 0 Td (%d,%02d) Tj 50 0 Td (Lager %c) Tj ET\n",
                                 kFontSize, y, row + 1, (row * 37) % 400 + 1, row % 12 + 1, row % 28 + 1,
                                 (row * 7919) % 90000 + 100, row % 100, 'A' + row % 6);
            }
        },
        QSizeF(330, 2 * kMargin + kLinePitch * kRows));
    return made;
}

void detectOurs(benchmark::State &state)
{
    const PdfDocument doc = PdfDocument::fromData(tallTable());
    const PdfPage page = doc.page(0);
    qsizetype rows = 0;
    // A round before timing, as on the other side: both sides timed from a warm process.
    benchmark::DoNotOptimize(PDFTools::detectTables(page));
    for (auto _ : state) {
        const std::optional<PDFTools::TableRows> tables = PDFTools::detectTables(page);
        rows = tables ? tables->size() : 0;
        benchmark::DoNotOptimize(tables);
    }
    // 3,200 when the page reads as one table.
    state.counters["rows"] = double(rows);
}

void structuredTextMupdf(benchmark::State &state)
{
    pdf_document *doc = nullptr;
    fz_page *page = nullptr;
    mu::guard([&](fz_context *c) {
        doc = openPlainDocument(c, tallTable());
        page = fz_load_page(c, &doc->super, 0);
    });
    const auto round = [&] {
        mu::guard([&](fz_context *c) { fz_drop_stext_page(c, fz_new_stext_page_from_page(c, page, nullptr)); });
    };
    round(); // as on the other side
    for (auto _ : state)
        round();
    mu::guard([&](fz_context *c) {
        fz_drop_page(c, page);
        pdf_drop_document(c, doc);
    });
}

} // namespace

BENCHMARK(detectOurs)->Name("table_3200_rows/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(structuredTextMupdf)->Name("table_3200_rows/mupdf")->Unit(benchmark::kMillisecond);
