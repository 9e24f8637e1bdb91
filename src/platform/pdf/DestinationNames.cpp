/*
 * Finds where a link points and reduces that to a destination array. linkGoTo picks the raw
 * destination out of an annotation, using linkAction when there is no /Dest, and
 * resolvedDestination follows names and dictionaries until it reaches an array. The pointers
 * returned are borrowed from the document, so callers must not drop them.
 */
#include "platform/pdf/DestinationNames.h"

#include <cstring>

namespace platform::detail {

pdf_obj *linkAction(fz_context *ctx, pdf_obj *annot)
{
    if (pdf_obj *action = pdf_dict_get(ctx, annot, PDF_NAME(A)))
        return action;
    // pdf_dict_geta tries the first key and falls back to the second, so /U wins over /D.
    return pdf_dict_geta(ctx, pdf_dict_get(ctx, annot, PDF_NAME(AA)), PDF_NAME(U), PDF_NAME(D));
}

pdf_obj *linkGoTo(fz_context *ctx, pdf_obj *annot)
{
    if (pdf_obj *dest = pdf_dict_get(ctx, annot, PDF_NAME(Dest)))
        return dest;
    pdf_obj *action = linkAction(ctx, annot);
    if (!pdf_name_eq(ctx, pdf_dict_get(ctx, action, PDF_NAME(S)), PDF_NAME(GoTo)))
        return nullptr;
    return pdf_dict_get(ctx, action, PDF_NAME(D));
}

pdf_obj *namedDestination(fz_context *ctx, pdf_document *doc, pdf_obj *name)
{
    pdf_obj *root = pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root));
    pdf_obj *dests = pdf_dict_get(ctx, root, PDF_NAME(Dests));
    const bool isName = pdf_is_name(ctx, name);
    pdf_obj *found =
        isName ? pdf_dict_get(ctx, dests, name) : pdf_dict_gets(ctx, dests, pdf_to_str_buf(ctx, name));
    if (found)
        return found;
    if (!isName)
        return pdf_lookup_name(ctx, doc, PDF_NAME(Dests), name);
    const char *text = pdf_to_name(ctx, name);
    // The name tree is keyed by strings, so the name is respelled as one for the search and
    // dropped afterwards, whether or not the search fails.
    pdf_obj *key = pdf_new_string(ctx, text, std::strlen(text));
    fz_var(found);
    fz_try(ctx)
    {
        found = pdf_lookup_name(ctx, doc, PDF_NAME(Dests), key);
    }
    fz_always(ctx)
    {
        pdf_drop_obj(ctx, key);
    }
    fz_catch(ctx)
    {
        fz_rethrow(ctx);
    }
    return found;
}

pdf_obj *resolvedDestination(fz_context *ctx, pdf_document *doc, pdf_obj *dest, NameLookup lookup)
{
    // A name may stand for a dictionary whose /D is another name: a few steps, never a cycle.
    for (int depth = 0; depth <= 10 && dest; ++depth) {
        // A string that stands for a dictionary takes three rounds: the lookup, the step to /D,
        // then the array is returned.
        if (pdf_is_name(ctx, dest) || pdf_is_string(ctx, dest))
            dest = lookup(ctx, doc, dest);
        else if (pdf_is_array(ctx, dest))
            return dest;
        else if (pdf_is_dict(ctx, dest))
            dest = pdf_dict_get(ctx, dest, PDF_NAME(D));
        else
            return nullptr;
    }
    return nullptr;
}

} // namespace platform::detail
