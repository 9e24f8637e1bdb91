// The Word and Excel exports of one generated 200-page document (a table and running text on every
// page) against plain MuPDF reading the same pages' structured text; both sides open the bytes.
#include "GeneratedDocument.h"
#include "pagetools/PDFTools.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/mu/MuContext.h"
#include "platform/pdf/mu/MuHandles.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace platform;

namespace {

constexpr int kPages = 200;

// Every page: a heading, a table of 20 rows and 4 columns, 20 lines of running text, then a table
// of 6 rows and 4 columns with every cell ruled.
const QByteArray &tableDocument()
{
    static const QByteArray made = generatedDocument(kPages, [](fz_context *ctx, fz_buffer *content, int p) {
        fz_append_printf(ctx, content, "BT /F1 14 Tf 56 790 Td (Prislista sida %d) Tj ET\n", p + 1);
        for (int row = 0; row < 20; ++row) {
            const int y = 750 - 16 * row;
            fz_append_printf(
                ctx, content,
                "BT /F1 10 Tf 56 %d Td (Artikel %d) Tj ET BT /F1 10 Tf 220 %d Td (%d) Tj ET "
                "BT /F1 10 Tf 320 %d Td (%d,%02d) Tj ET BT /F1 10 Tf 440 %d Td (Lager %c) Tj ET\n",
                y, row + 1, y, row * 3 + p, y, row * 7 + 1, row, y, 'A' + row % 5);
        }
        fz_append_string(ctx, content, "BT /F1 11 Tf 56 400 Td 13 TL\n");
        for (int line = 0; line < 20; ++line)
            fz_append_printf(ctx, content, "(Rad %d: avtalet galler fran och med i dag och tills vidare) '\n",
                             line);
        fz_append_string(ctx, content, "ET\n");
        const int columns[] = {52, 160, 300, 420, 540};
        for (int row = 0; row <= 6; ++row)
            fz_append_printf(ctx, content, "0.5 w 52 %d m 540 %d l S\n", 126 - 16 * row, 126 - 16 * row);
        for (const int x : columns)
            fz_append_printf(ctx, content, "0.5 w %d 30 m %d 126 l S\n", x, x);
        for (int row = 0; row < 6; ++row) {
            const int y = 114 - 16 * row;
            fz_append_printf(ctx, content,
                             "BT /F1 10 Tf 56 %d Td (Konto %d) Tj ET BT /F1 10 Tf 164 %d Td (Hyra %d) Tj ET "
                             "BT /F1 10 Tf 304 %d Td (%d %03d,00) Tj ET BT /F1 10 Tf 424 %d Td (Ja) Tj ET\n",
                             y, 5010 + row, y, p + 1, y, row + 1, (row * 37 + p) % 1000, y);
        }
    });
    return made;
}

void exportOurs(benchmark::State &state,
                bool (*exporter)(const PdfDocument &, const QString &, const PDFTools::PageProgress &))
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("export"));
    const auto round = [&] { return exporter(PdfDocument::fromData(tableDocument()), path, {}); };
    // A round before timing, as on the other side: both sides timed from a warm process.
    round();
    for (auto _ : state) {
        if (!round())
            state.SkipWithError("the export did not write its file");
    }
}

void textOfEveryPageMupdf(benchmark::State &state)
{
    const auto round = [] {
        mu::guard([&](fz_context *c) {
            pdf_document *doc = openPlainDocument(c, tableDocument());
            readPlainTexts(c, doc, kPages);
            pdf_drop_document(c, doc);
        });
    };
    round(); // as on the other side
    for (auto _ : state)
        round();
}

void wordOurs(benchmark::State &state)
{
    exportOurs(state, &PDFTools::exportWord);
}

void excelOurs(benchmark::State &state)
{
    exportOurs(state, &PDFTools::exportExcel);
}

} // namespace

BENCHMARK(wordOurs)->Name("export_word/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(textOfEveryPageMupdf)->Name("export_word/mupdf")->Unit(benchmark::kMillisecond);
BENCHMARK(excelOurs)->Name("export_excel/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(textOfEveryPageMupdf)->Name("export_excel/mupdf")->Unit(benchmark::kMillisecond);
