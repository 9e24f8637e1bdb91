#include "platform/pdf/LinkDestination.h"

#include "platform/pdf/DocumentData.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace platform::detail {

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

namespace {

// A coordinate of the destination array; unset when null, missing or not a finite number.
std::optional<double> coordinate(fz_context *ctx, pdf_obj *array, int index)
{
    pdf_obj *value = pdf_array_get(ctx, array, index);
    if (!pdf_is_number(ctx, value))
        return std::nullopt;
    const double number = pdf_to_real(ctx, value);
    if (!std::isfinite(number))
        return std::nullopt;
    return number;
}

// Low before high where the destination gives both.
void order(std::optional<double> &low, std::optional<double> &high)
{
    if (low && high && *low > *high)
        std::swap(low, high);
}

// The area the destination array's view names. Fit and FitB, and views no reader knows, show the
// whole page; the bounding-box fits take the page for its contents' box. Plain C.
void readView(fz_context *ctx, pdf_obj *array, PdfDestination &destination)
{
    const int page = destination.page;
    pdf_obj *type = pdf_array_get(ctx, array, 1);
    if (pdf_name_eq(ctx, type, PDF_NAME(XYZ))) {
        destination = PdfDestination::at(page, coordinate(ctx, array, 2), coordinate(ctx, array, 3));
    } else if (pdf_name_eq(ctx, type, PDF_NAME(FitH)) || pdf_name_eq(ctx, type, PDF_NAME(FitBH))) {
        destination = PdfDestination::wholePage(page);
        destination.top = destination.bottom = coordinate(ctx, array, 2);
    } else if (pdf_name_eq(ctx, type, PDF_NAME(FitV)) || pdf_name_eq(ctx, type, PDF_NAME(FitBV))) {
        destination = PdfDestination::wholePage(page);
        destination.left = destination.right = coordinate(ctx, array, 2);
    } else if (pdf_name_eq(ctx, type, PDF_NAME(FitR))) {
        destination.left = coordinate(ctx, array, 2);
        destination.bottom = coordinate(ctx, array, 3);
        destination.right = coordinate(ctx, array, 4);
        destination.top = coordinate(ctx, array, 5);
        order(destination.left, destination.right);
        order(destination.bottom, destination.top);
    } else {
        destination = PdfDestination::wholePage(page);
    }
}

} // namespace

pdf_obj *linkAction(fz_context *ctx, pdf_obj *annot)
{
    if (pdf_obj *action = pdf_dict_get(ctx, annot, PDF_NAME(A)))
        return action;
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

pdf_obj *resolvedDestination(fz_context *ctx, pdf_document *doc, pdf_obj *dest, NameLookup lookup)
{
    // A name may stand for a dictionary whose /D is another name: a few steps, never a cycle.
    for (int depth = 0; depth <= 10 && dest; ++depth) {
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

std::optional<PdfDestination> readDestination(DocumentData &document, pdf_obj *dest)
{
    pdf_document *doc = document.doc.get();
    pdf_obj *page = nullptr;
    bool byNumber = false;
    int count = 0;
    bool found = false;
    PdfDestination destination;
    mu::guard([&](fz_context *ctx) {
        pdf_obj *array = resolvedDestination(ctx, doc, dest);
        if (!array)
            return;
        found = true;
        page = pdf_array_get(ctx, array, 0);
        // Some files name the page by its number rather than its object.
        byNumber = pdf_is_int(ctx, page);
        if (byNumber)
            destination.page = pdf_to_int(ctx, page);
        count = pdf_count_pages(ctx, doc);
        readView(ctx, array, destination);
    });
    if (!found)
        return std::nullopt;
    if (!byNumber)
        destination.page = document.pages.indexOf(doc, page);
    if (destination.page < 0 || destination.page >= count)
        return std::nullopt;
    return destination;
}

} // namespace platform::detail
