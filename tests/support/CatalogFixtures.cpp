/*
 * Builds small PDFs by hand, passes them through MuPDF and reads back what became of the catalog.
 * The MuPDF functions share one context and follow one path: open the bytes in memory, work on the
 * document, write it to a new byte array and drop it. MuPDF reports errors by jumping out of
 * fz_try, so these are caught inside the helpers and come out as an empty array, or as no reading.
 * Callers therefore have to check for an empty result.
 */
#include "CatalogFixtures.h"

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <cstring>

namespace testsupport {

namespace {

void ignoreMessage(void *, const char *) {}

fz_context *context()
{
    // Made on first use and kept for the whole run. It has no lock callbacks, so it may serve only
    // one thread at a time.
    static fz_context *ctx = [] {
        fz_context *created = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
        fz_set_warning_callback(created, ignoreMessage, nullptr);
        fz_set_error_callback(created, ignoreMessage, nullptr);
        return created;
    }();
    return ctx;
}

// Opens bytes that must outlive the document; null when MuPDF cannot open them.
pdf_document *openDocument(fz_context *ctx, const QByteArray &bytes)
{
    fz_stream *stream = nullptr;
    pdf_document *doc = nullptr;
    // Variables set inside fz_try need fz_var, or their values may be lost when an error jumps out
    // of the block.
    fz_var(stream);
    fz_var(doc);
    fz_try(ctx)
    {
        stream =
            fz_open_memory(ctx, reinterpret_cast<const unsigned char *>(bytes.constData()), bytes.size());
        doc = pdf_open_document_with_stream(ctx, stream);
    }
    fz_always(ctx)
    {
        // The document holds its own reference to the stream, so ours is dropped on success as
        // well as on failure.
        fz_drop_stream(ctx, stream);
    }
    fz_catch(ctx)
    {
        doc = nullptr;
    }
    return doc;
}

// The bytes of a full write, or empty when MuPDF fails.
QByteArray writeDocument(fz_context *ctx, pdf_document *doc, const pdf_write_options *options)
{
    fz_buffer *buffer = nullptr;
    fz_output *output = nullptr;
    bool ok = true;
    fz_var(buffer);
    fz_var(output);
    fz_try(ctx)
    {
        buffer = fz_new_buffer(ctx, 4096);
        output = fz_new_output_with_buffer(ctx, buffer);
        pdf_write_document(ctx, doc, output, options);
        // Closing flushes what the output still holds; without it the buffer could lack the end of
        // the file.
        fz_close_output(ctx, output);
    }
    fz_always(ctx)
    {
        fz_drop_output(ctx, output);
    }
    fz_catch(ctx)
    {
        ok = false;
    }
    QByteArray bytes;
    if (ok) {
        unsigned char *data = nullptr;
        const size_t size = fz_buffer_storage(ctx, buffer, &data);
        // A deep copy, because the storage belongs to the buffer that is dropped just below.
        bytes = QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
    }
    fz_drop_buffer(ctx, buffer);
    return bytes;
}

// The document reads straight from the caller's bytes, so it is dropped before returning. Gives an
// empty array when opening or writing fails.
QByteArray rewrite(const QByteArray &pdf, const pdf_write_options &options)
{
    fz_context *ctx = context();
    pdf_document *doc = openDocument(ctx, pdf);
    if (!doc)
        return {};
    QByteArray bytes = writeDocument(ctx, doc, &options);
    pdf_drop_document(ctx, doc);
    return bytes;
}

// Numbers of the references in an array (at most capacity of them).
int refNumbers(fz_context *ctx, pdf_obj *array, int *numbers, int capacity)
{
    const int count = std::min(pdf_array_len(ctx, array), capacity);
    for (int i = 0; i < count; ++i)
        numbers[i] = pdf_to_num(ctx, pdf_array_get(ctx, array, i));
    return count;
}

} // namespace

// Objects are numbered from 1 in list order, and the trailer names 1 as the root, so the catalog
// must come first. The objects refer to each other by these numbers, so inserting one shifts all
// that follow.
QByteArray buildPdf(const QList<QByteArray> &objects, const QByteArray &trailerExtra)
{
    QByteArray out = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        // Taken before the object is written, as the table needs the position of its first byte.
        // The header is 15 bytes long, so object 1 is listed as "0000000015 00000 n".
        offsets.append(out.size());
        out += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
    }
    const qsizetype xref = out.size();
    // One more than the objects, for the free entry 0: four objects give "0 5" here and /Size 5.
    // Each entry must be exactly 20 bytes, hence the blank before its line break.
    out += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R " + trailerExtra +
           " >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

// A non-empty lengthEntry replaces the counted length, for example with a reference to another
// object. The line break before "endstream" is not part of the count.
QByteArray streamObject(const QByteArray &data, const QByteArray &extraEntries, const QByteArray &lengthEntry)
{
    const QByteArray length = lengthEntry.isEmpty() ? QByteArray::number(data.size()) : lengthEntry;
    return "<< " + extraEntries + " /Length " + length + " >>\nstream\n" + data + "\nendstream";
}

// Object 4 is the form field and its widget in one, so the catalog's /Fields and the page's
// /Annots both name it.
QByteArray textFieldDocument()
{
    return buildPdf({
        "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [4 0 R] /DA (/Helv 0 Tf 0 g) >> >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Annots [4 0 R] >>",
        "<< /Type /Annot /Subtype /Widget /FT /Tx /T (Namn) /V (Anna) /Rect [20 100 280 130] /P 3 0 R "
        "/F 4 /DA (/Helv 12 Tf 0 g) >>",
    });
}

QByteArray mupdfRewrite(const QByteArray &pdf)
{
    return rewrite(pdf, pdf_default_write_options);
}

// Copies only the first page into a new document, without carrying over the source's catalog
// entries.
QByteArray mupdfGraftFirstPage(const QByteArray &pdf)
{
    fz_context *ctx = context();
    pdf_document *source = openDocument(ctx, pdf);
    if (!source)
        return {};
    pdf_document *target = nullptr;
    pdf_graft_map *map = nullptr;
    bool ok = true;
    fz_var(target);
    fz_var(map);
    fz_try(ctx)
    {
        target = pdf_create_document(ctx);
        map = pdf_new_graft_map(ctx, target);
        // Page -1 means after the last one, here the only page.
        pdf_graft_mapped_page(ctx, map, -1, source, 0);
        // Grafting leaves the annotations behind; a page copy takes them along, pointing at the new
        // page (their /P would otherwise drag the source page tree into the copy).
        pdf_obj *sourceAnnots = pdf_dict_get(ctx, pdf_lookup_page_obj(ctx, source, 0), PDF_NAME(Annots));
        // Changes only the parsed source, which is dropped at the end; the caller's bytes stay as
        // they were. A page without annotations has length 0 and is skipped.
        for (int i = 0; i < pdf_array_len(ctx, sourceAnnots); ++i)
            pdf_dict_del(ctx, pdf_array_get(ctx, sourceAnnots, i), PDF_NAME(P));
        if (sourceAnnots) {
            pdf_obj *page = pdf_lookup_page_obj(ctx, target, pdf_count_pages(ctx, target) - 1);
            pdf_obj *annots = pdf_graft_mapped_object(ctx, map, sourceAnnots);
            // Hands our reference to the page, which keeps the array alive for the loop below.
            pdf_dict_put_drop(ctx, page, PDF_NAME(Annots), annots);
            for (int i = 0; i < pdf_array_len(ctx, annots); ++i)
                pdf_dict_put(ctx, pdf_array_get(ctx, annots, i), PDF_NAME(P), page);
        }
    }
    fz_always(ctx)
    {
        pdf_drop_graft_map(ctx, map);
    }
    fz_catch(ctx)
    {
        ok = false;
    }
    QByteArray bytes;
    if (ok)
        bytes = writeDocument(ctx, target, &pdf_default_write_options);
    // Also reached after an error, when target may still be null; MuPDF accepts that.
    pdf_drop_document(ctx, target);
    pdf_drop_document(ctx, source);
    return bytes;
}

QByteArray mupdfEncrypt(const QByteArray &pdf, const char *userPassword)
{
    pdf_write_options options = pdf_default_write_options;
    options.do_encrypt = PDF_ENCRYPT_AES_256;
    // All bits set, so no permission is withheld.
    options.permissions = -1;
    std::strcpy(options.opwd_utf8, "owner");
    // Cut to leave the last byte of the field at the zero it has in the defaults, so the password
    // stays terminated.
    std::strncpy(options.upwd_utf8, userPassword, sizeof options.upwd_utf8 - 1);
    return rewrite(pdf, options);
}

// For textFieldDocument this gives one page, fields and annotations both [4], and container
// objects 1 to 4.
std::optional<CatalogReading> mupdfReadCatalog(const QByteArray &pdf)
{
    fz_context *ctx = context();
    pdf_document *doc = openDocument(ctx, pdf);
    if (!doc)
        return std::nullopt;

    // Plain arrays take the numbers inside fz_try, since a jump out of it would skip the
    // destructors of Qt lists. Each list stops at 256 entries without notice.
    constexpr int capacity = 256;
    int fields[capacity];
    int annots[capacity];
    int containers[capacity];
    int fieldCount = 0;
    int annotCount = 0;
    int containerCount = 0;
    int pageCount = 0;
    int hasForm = 0;
    int needAppearances = 0;
    const char *lang = "";
    const char *pageMode = "";
    bool ok = true;
    fz_try(ctx)
    {
        pdf_obj *root = pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root));
        pdf_obj *form = pdf_dict_get(ctx, root, PDF_NAME(AcroForm));
        hasForm = pdf_is_dict(ctx, form);
        fieldCount = refNumbers(ctx, pdf_dict_get(ctx, form, PDF_NAME(Fields)), fields, capacity);
        needAppearances = pdf_to_bool(ctx, pdf_dict_gets(ctx, form, "NeedAppearances"));
        lang = pdf_to_text_string(ctx, pdf_dict_get(ctx, root, PDF_NAME(Lang)));
        pageMode = pdf_to_name(ctx, pdf_dict_get(ctx, root, PDF_NAME(PageMode)));
        pageCount = pdf_count_pages(ctx, doc);
        if (pageCount > 0)
            annotCount = refNumbers(
                ctx, pdf_dict_get(ctx, pdf_lookup_page_obj(ctx, doc, 0), PDF_NAME(Annots)), annots, capacity);
        const int length = pdf_xref_len(ctx, doc);
        // Object 0 is the head of the free list and is never loaded. Streams are counted too, as
        // MuPDF sees them as their dictionary.
        for (int num = 1; num < length && containerCount < capacity; ++num) {
            pdf_obj *object = pdf_load_object(ctx, doc, num);
            if (pdf_is_dict(ctx, object) || pdf_is_array(ctx, object))
                containers[containerCount++] = num;
            pdf_drop_obj(ctx, object);
        }
    }
    fz_catch(ctx)
    {
        ok = false;
    }

    std::optional<CatalogReading> reading;
    if (ok) {
        reading.emplace();
        reading->pageCount = pageCount;
        reading->hasForm = hasForm != 0;
        reading->fields = QList<int>(fields, fields + fieldCount);
        reading->needAppearances = needAppearances != 0;
        // Both strings still belong to the document, so they are copied before it is dropped.
        reading->lang = QString::fromUtf8(lang);
        reading->pageMode = QString::fromUtf8(pageMode);
        reading->firstPageAnnots = QList<int>(annots, annots + annotCount);
        reading->containerObjects = QList<int>(containers, containers + containerCount);
    }
    pdf_drop_document(ctx, doc);
    return reading;
}

} // namespace testsupport
