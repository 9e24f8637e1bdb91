// Our PDF layer against plain MuPDF on one generated 200-page text document: open and render the
// first page, the text lines of every page, and a word found on every page.
#include "pdf/CorePDFEngine.h"
#include "platform/MuContext.h"
#include "platform/MuHandles.h"
#include "platform/PdfDocument.h"
#include "platform/PdfPage.h"

#include <benchmark/benchmark.h>

using namespace platform;

namespace {

constexpr int kPages = 200;

// 200 pages of 45 lines each in Helvetica, with "Övrig" on every page.
const QByteArray &document()
{
    static const QByteArray bytes = [] {
        QByteArray out;
        mu::guard([&](fz_context *ctx) {
            pdf_document *doc = pdf_create_document(ctx);
            fz_font *font = fz_new_base14_font(ctx, "Helvetica");
            pdf_obj *fontRef = pdf_add_simple_font(ctx, doc, font, PDF_SIMPLE_ENCODING_LATIN);
            for (int p = 0; p < kPages; ++p) {
                pdf_obj *resources = pdf_new_dict(ctx, doc, 1);
                pdf_dict_putp(ctx, resources, "Font/F1", fontRef);
                fz_buffer *content = fz_new_buffer(ctx, 4096);
                fz_append_string(ctx, content, "BT /F1 11 Tf 56 780 Td 14 TL\n");
                for (int line = 0; line < 45; ++line) {
                    fz_append_printf(ctx, content,
                                     "(Rad %d pa sida %d: avtalet galler fran och med i dag %s) '\n", line, p,
                                     line == 20 ? "\326vrig information" : "och tills vidare");
                }
                fz_append_string(ctx, content, "ET\n");
                pdf_obj *page = pdf_add_page(ctx, doc, fz_make_rect(0, 0, 595, 842), 0, resources, content);
                pdf_insert_page(ctx, doc, -1, page);
                pdf_drop_obj(ctx, page);
                fz_drop_buffer(ctx, content);
                pdf_drop_obj(ctx, resources);
            }
            fz_buffer *buffer = fz_new_buffer(ctx, 1 << 20);
            fz_output *output = fz_new_output_with_buffer(ctx, buffer);
            pdf_write_document(ctx, doc, output, &pdf_default_write_options);
            fz_close_output(ctx, output);
            fz_drop_output(ctx, output);
            out = mu::bytesOf(buffer);
            fz_drop_buffer(ctx, buffer);
            pdf_drop_obj(ctx, fontRef);
            fz_drop_font(ctx, font);
            pdf_drop_document(ctx, doc);
        });
        return out;
    }();
    return bytes;
}

pdf_document *openPlain(fz_context *ctx, const QByteArray &bytes)
{
    fz_stream *stream =
        fz_open_memory(ctx, reinterpret_cast<const unsigned char *>(bytes.constData()), size_t(bytes.size()));
    pdf_document *doc = pdf_open_document_with_stream(ctx, stream);
    fz_drop_stream(ctx, stream);
    return doc;
}

void openAndRenderOurs(benchmark::State &state)
{
    const QByteArray &bytes = document();
    for (auto _ : state) {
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
            pdf_document *doc = openPlain(c, bytes);
            fz_page *page = fz_load_page(c, &doc->super, 0);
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
    mu::guard([&](fz_context *c) { doc = openPlain(c, document()); });
    mu::Owned<pdf_document> owner(doc);
    for (auto _ : state) {
        mu::guard([&](fz_context *c) {
            for (int i = 0; i < kPages; ++i) {
                fz_page *page = fz_load_page(c, &doc->super, i);
                fz_stext_page *text = fz_new_stext_page_from_page(c, page, nullptr);
                benchmark::DoNotOptimize(text->first_block);
                fz_drop_stext_page(c, text);
                fz_drop_page(c, page);
            }
        });
    }
}

void findOnEveryPageOurs(benchmark::State &state)
{
    const PdfDocument doc = PdfDocument::fromData(document());
    for (auto _ : state) {
        size_t hits = 0;
        for (int i = 0; i < kPages; ++i)
            hits += doc.page(i).find(QStringLiteral("ovrig")).size();
        if (hits != kPages)
            state.SkipWithError("a page without its hit");
    }
}

void findOnEveryPageMupdf(benchmark::State &state)
{
    pdf_document *doc = nullptr;
    mu::guard([&](fz_context *c) { doc = openPlain(c, document()); });
    mu::Owned<pdf_document> owner(doc);
    for (auto _ : state) {
        int hits = 0;
        mu::guard([&](fz_context *c) {
            for (int i = 0; i < kPages; ++i) {
                fz_quad quads[16];
                int marks[16];
                fz_page *page = fz_load_page(c, &doc->super, i);
                hits += fz_search_page(c, page, "\xc3\x96vrig", marks, quads, 16);
                fz_drop_page(c, page);
            }
        });
        if (hits != kPages)
            state.SkipWithError("a page without its hit");
    }
}

} // namespace

BENCHMARK(openAndRenderOurs)->Name("open_render_page1/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(openAndRenderMupdf)->Name("open_render_page1/mupdf")->Unit(benchmark::kMillisecond);
BENCHMARK(linesOfEveryPageOurs)->Name("lines_every_page/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(linesOfEveryPageMupdf)->Name("lines_every_page/mupdf")->Unit(benchmark::kMillisecond);
BENCHMARK(findOnEveryPageOurs)->Name("find_word_every_page/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(findOnEveryPageMupdf)->Name("find_word_every_page/mupdf")->Unit(benchmark::kMillisecond);
