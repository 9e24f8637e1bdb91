/*
 * Walks a document's object table and gives each stream found empty a body of deflated nothing,
 * which has bytes of its own but still decodes to nothing. A stream that cannot be read counts as
 * not empty and is left as it is.
 */
#include "platform/pdf/EmptyStreams.h"

#include "platform/pdf/ObjectReference.h"
#include "platform/pdf/mu/MuHandles.h"

namespace platform::detail {

namespace {

// Whether object number is a stream of no bytes; false for one that cannot be read.
bool isEmptyStream(pdf_document *doc, int number)
{
    fz_context *ctx = mu::context();
    bool empty = false;
    fz_try(ctx)
    {
        // A stream is known by its reference.
        pdf_obj *object = objectReference(ctx, doc, number);
        // Its /Length tells first, without reading the stream.
        const bool candidate =
            pdf_is_stream(ctx, object) && pdf_dict_get_int(ctx, object, PDF_NAME(Length)) <= 0;
        pdf_drop_obj(ctx, object);
        // A missing /Length also reads as 0, so the raw bytes decide: a stream without the entry
        // but with 40 bytes is left alone. Streams stating a positive length are not loaded, which
        // keeps the walk cheap.
        if (candidate) {
            fz_buffer *raw = pdf_load_raw_stream_number(ctx, doc, number);
            empty = fz_buffer_storage(ctx, raw, nullptr) == 0;
            fz_drop_buffer(ctx, raw);
        }
    }
    fz_catch(ctx)
    {
        empty = false;
    }
    return empty;
}

} // namespace

void fillEmptyStreams(pdf_document *doc)
{
    int count = 0;
    mu::guard([&](fz_context *ctx) { count = pdf_xref_len(ctx, doc); });
    // Object 0 heads the list of free entries in a PDF and is never a stream.
    for (int number = 1; number < count; ++number) {
        char type = 0;
        mu::guard([&](fz_context *ctx) { type = pdf_get_xref_entry_no_null(ctx, doc, number)->type; });
        if ((type != 'n' && type != 'o') || !isEmptyStream(doc, number))
            continue;
        mu::Owned<fz_buffer> nothing;
        mu::guard([&](fz_context *ctx) {
            size_t length = 0;
            unsigned char *data = fz_new_deflated_data(ctx, &length, nullptr, 0, FZ_DEFLATE_DEFAULT);
            // The buffer takes over the deflated data and frees it when dropped.
            nothing.reset(fz_new_buffer_from_data(ctx, data, length));
        });
        mu::Owned<pdf_obj> object;
        mu::guard([&](fz_context *ctx) { object.reset(objectReference(ctx, doc, number)); });
        mu::guard([&](fz_context *ctx) {
            // The 1 says the data is already compressed, so MuPDF leaves the filter entries to the
            // caller. /Filter must then name Flate, and the old /DecodeParms must go, as they
            // described the former filter.
            pdf_update_stream(ctx, doc, object.get(), nothing.get(), 1);
            pdf_dict_put(ctx, object.get(), PDF_NAME(Filter), PDF_NAME(FlateDecode));
            pdf_dict_del(ctx, object.get(), PDF_NAME(DecodeParms));
        });
    }
}

} // namespace platform::detail
