/*
 * Makes references by reading the object's cross-reference entry first, then sharing the caller's
 * reference only when its number and generation both match that entry.
 */
#include "platform/pdf/ObjectReference.h"

namespace platform::detail {

int writtenGeneration(fz_context *ctx, pdf_document *doc, int number)
{
    const pdf_xref_entry *entry = pdf_get_xref_entry_no_null(ctx, doc, number);
    // 'O' is an object-stream entry while MuPDF loads that stream.
    if (entry->type == 'o' || entry->type == 'O')
        return 0;
    return entry->gen;
}

pdf_obj *objectReference(fz_context *ctx, pdf_document *doc, int number, pdf_obj *held)
{
    const int generation = writtenGeneration(ctx, doc, number);
    // Keeping held adds a count, so the caller drops the result alike on both paths.
    if (held && pdf_is_indirect(ctx, held) && pdf_to_num(ctx, held) == number &&
        pdf_to_gen(ctx, held) == generation)
        return pdf_keep_obj(ctx, held);
    return pdf_new_indirect(ctx, doc, number, generation);
}

} // namespace platform::detail
