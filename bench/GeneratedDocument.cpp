/*
 * Builds text PDFs in memory and does the plain MuPDF work that the benchmarks compare against.
 * generatedDocument lets a callback write each page's content and returns the saved bytes;
 * generatedTextDocument calls it with fixed lines and keeps the result per page count. The other
 * functions work on a document that the caller opens with openPlainDocument and must drop itself,
 * while the pages and results they make are dropped before they return.
 */
#include "GeneratedDocument.h"

#include "platform/pdf/mu/MuContext.h"
#include "platform/pdf/mu/MuHandles.h"

#include <map>

using namespace platform;

QByteArray generatedDocument(int pages, const std::function<void(fz_context *, fz_buffer *, int)> &writePage,
                             QSizeF size)
{
    QByteArray out;
    mu::guard([&](fz_context *ctx) {
        pdf_document *doc = pdf_create_document(ctx);
        fz_font *font = fz_new_base14_font(ctx, "Helvetica");
        pdf_obj *fontRef = pdf_add_simple_font(ctx, doc, font, PDF_SIMPLE_ENCODING_LATIN);
        for (int p = 0; p < pages; ++p) {
            pdf_obj *resources = pdf_new_dict(ctx, doc, 1);
            // The path makes the inner Font dictionary too, which is what lets the page content
            // select the font as /F1.
            pdf_dict_putp(ctx, resources, "Font/F1", fontRef);
            fz_buffer *content = fz_new_buffer(ctx, 4096);
            writePage(ctx, content, p);
            pdf_obj *page = pdf_add_page(ctx, doc, fz_make_rect(0, 0, float(size.width()), float(size.height())), 0,
                                         resources, content);
            // pdf_add_page only makes the page object; inserting at -1 puts it at the end of the
            // page tree, so pages keep the order of p.
            pdf_insert_page(ctx, doc, -1, page);
            pdf_drop_obj(ctx, page);
            fz_drop_buffer(ctx, content);
            pdf_drop_obj(ctx, resources);
        }
        fz_buffer *buffer = fz_new_buffer(ctx, 1 << 20);
        fz_output *output = fz_new_output_with_buffer(ctx, buffer);
        pdf_write_document(ctx, doc, output, &pdf_default_write_options);
        // Closing flushes what the output still holds, so it comes before the buffer is read.
        fz_close_output(ctx, output);
        fz_drop_output(ctx, output);
        out = mu::bytesOf(buffer);
        fz_drop_buffer(ctx, buffer);
        pdf_drop_obj(ctx, fontRef);
        fz_drop_font(ctx, font);
        pdf_drop_document(ctx, doc);
    });
    return out;
}

const QByteArray &generatedTextDocument(int pages)
{
    // Adding to a std::map leaves its other entries in place, so references returned earlier stay
    // valid.
    static std::map<int, QByteArray> made;
    auto found = made.find(pages);
    if (found != made.end())
        return found->second;
    const QByteArray out = generatedDocument(pages, [](fz_context *ctx, fz_buffer *content, int p) {
        fz_append_string(ctx, content, "BT /F1 11 Tf 56 780 Td 14 TL\n");
        for (int line = 0; line < 45; ++line) {
            // The ' operator moves down a line before it draws, so the first baseline is 766 (780
            // - 14) and the last 150. \326 is Ö as one byte, to match the font's Latin encoding.
            fz_append_printf(ctx, content, "(Rad %d pa sida %d: avtalet galler fran och med i dag %s) '\n",
                             line, p, line == 20 ? "\326vrig information" : "och tills vidare");
        }
        fz_append_string(ctx, content, "ET\n");
    });
    return made.emplace(pages, out).first->second;
}

pdf_document *openPlainDocument(fz_context *ctx, const QByteArray &bytes)
{
    // The stream reads bytes in place without a copy, so they must outlive the document. The
    // document keeps its own reference to the stream, which is why it can be dropped here.
    fz_stream *stream =
        fz_open_memory(ctx, reinterpret_cast<const unsigned char *>(bytes.constData()), size_t(bytes.size()));
    pdf_document *doc = pdf_open_document_with_stream(ctx, stream);
    fz_drop_stream(ctx, stream);
    return doc;
}

void renderPlainPage(fz_context *ctx, pdf_document *doc, int index, float scale)
{
    fz_page *page = fz_load_page(ctx, &doc->super, index);
    // One pixel per point at scale 1; the final 0 asks for no alpha channel.
    fz_pixmap *pixmap = fz_new_pixmap_from_page(ctx, page, fz_scale(scale, scale), fz_device_rgb(ctx), 0);
    fz_drop_pixmap(ctx, pixmap);
    fz_drop_page(ctx, page);
}

void readPlainTexts(fz_context *ctx, pdf_document *doc, int pages)
{
    for (int i = 0; i < pages; ++i) {
        fz_page *page = fz_load_page(ctx, &doc->super, i);
        fz_stext_page *text = fz_new_stext_page_from_page(ctx, page, nullptr);
        fz_drop_stext_page(ctx, text);
        fz_drop_page(ctx, page);
    }
}

int countPlainHits(fz_context *ctx, pdf_document *doc, const char *needle, int pages)
{
    int hits = 0;
    for (int i = 0; i < pages; ++i) {
        fz_quad quads[64];
        int marks[64];
        fz_page *page = fz_load_page(ctx, &doc->super, i);
        // The arrays cap the count at 64 hits per page.
        hits += fz_search_page(ctx, page, needle, marks, quads, 64);
        fz_drop_page(ctx, page);
    }
    return hits;
}
