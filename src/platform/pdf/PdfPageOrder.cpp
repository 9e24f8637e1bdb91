#include "platform/pdf/DocumentData.h"
#include "platform/pdf/ObjectReference.h"
#include "platform/pdf/PageTreeEdit.h"
#include "platform/pdf/PdfDocument.h"

#include <string>
#include <vector>

namespace platform {

using detail::editPageTree;
using detail::objectReference;

void PdfDocument::setPageOrder(const std::vector<int> &objects)
{
    const detail::UseDocument use(*d);
    if (objects.empty())
        throw PdfError("a document keeps at least one page");
    pdf_document *doc = d->doc.get();
    fz_context *ctx = mu::context();
    const int xrefLength = pdf_xref_len(ctx, doc);
    std::vector<char> seen(size_t(xrefLength), 0);
    for (int number : objects) {
        if (number <= 0 || number >= xrefLength || seen[size_t(number)]++)
            throw PdfError("not a page object, or twice: " + std::to_string(number));
    }

    pdf_obj *root = nullptr;
    mu::guard([&](fz_context *ctx) {
        root = pdf_dict_get(ctx, pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root)), PDF_NAME(Pages));
    });
    if (!pdf_is_dict(ctx, root))
        throw PdfError("the document has no page tree");

    // Pages of the tree are known from the page table, even those that lack their /Type; any
    // other object must be a dictionary that names itself a page.
    std::vector<char> current(size_t(xrefLength), 0);
    for (int i = 0, count = pageCount(); i < count; ++i) {
        const int number = d->pages.objectNumber(doc, i);
        if (number > 0 && number < xrefLength)
            current[size_t(number)] = 1;
    }
    // The root's own kids: those pages stay where they are in the tree, and their references
    // serve again where they name the page as a written file defines it.
    std::vector<pdf_obj *> underRoot(size_t(xrefLength), nullptr);
    mu::guard([&](fz_context *ctx) {
        pdf_obj *oldKids = pdf_dict_get(ctx, root, PDF_NAME(Kids));
        for (int i = 0, n = pdf_array_len(ctx, oldKids); i < n; ++i) {
            pdf_obj *kid = pdf_array_get(ctx, oldKids, i);
            const int number = pdf_to_num(ctx, kid);
            if (pdf_is_indirect(ctx, kid) && number > 0 && number < xrefLength && current[size_t(number)])
                underRoot[size_t(number)] = kid;
        }
    });

    // The new /Kids first, checked whole, before anything of the document changes.
    mu::Owned<pdf_obj> kids;
    mu::guard([&](fz_context *ctx) { kids.reset(pdf_new_array(ctx, doc, int(objects.size()))); });
    bool allPages = true;
    mu::guard([&](fz_context *ctx) {
        for (int number : objects) {
            pdf_obj *ref = objectReference(ctx, doc, number, underRoot[size_t(number)]);
            pdf_array_push_drop(ctx, kids.get(), ref);
            if (underRoot[size_t(number)])
                continue;
            if (current[size_t(number)])
                continue;
            pdf_obj *page = pdf_resolve_indirect_chain(ctx, ref);
            if (!pdf_is_dict(ctx, page) ||
                !pdf_name_eq(ctx, pdf_dict_get(ctx, page, PDF_NAME(Type)), PDF_NAME(Page)))
                allPages = false;
        }
    });
    if (!allPages)
        throw PdfError("not a page object in the new page order");

    editPageTree(*d, [&](pdf_document *) {
        mu::guard([&](fz_context *ctx) {
            const int count = pdf_array_len(ctx, kids.get());
            for (int i = 0; i < count; ++i) {
                pdf_obj *page = pdf_array_get(ctx, kids.get(), i);
                if (underRoot[size_t(pdf_to_num(ctx, page))])
                    continue; // under the root already: nothing to take along
                // Values inherited from nodes other than the root, which stays, move onto the
                // page before it leaves them.
                if (pdf_dict_get(ctx, page, PDF_NAME(Parent)))
                    pdf_flatten_inheritable_page_items(ctx, page);
                pdf_dict_put(ctx, page, PDF_NAME(Parent), root);
            }
            pdf_dict_put(ctx, root, PDF_NAME(Kids), kids.get());
            pdf_dict_put_int(ctx, root, PDF_NAME(Count), count);
        });
    });
}

void PdfDocument::insertBlankPage(int at, const QSizeF &size)
{
    const detail::UseDocument use(*d);
    if (at < 0 || at > pageCount())
        throw PdfError("no place " + std::to_string(at));
    if (!(size.width() > 0 && size.height() > 0))
        throw PdfError("a page needs an area");
    const fz_rect box = fz_make_rect(0, 0, float(size.width()), float(size.height()));
    editPageTree(*d, [&](pdf_document *doc) {
        mu::Owned<pdf_obj> resources;
        mu::Owned<fz_buffer> contents;
        mu::Owned<pdf_obj> page;
        mu::guard([&](fz_context *ctx) { resources.reset(pdf_new_dict(ctx, doc, 1)); });
        mu::guard([&](fz_context *ctx) { contents.reset(fz_new_buffer(ctx, 1)); });
        mu::guard([&](fz_context *ctx) {
            page.reset(pdf_add_page(ctx, doc, box, 0, resources.get(), contents.get()));
        });
        mu::guard([&](fz_context *ctx) {
            // Stated on the page, so a node it lands under lends it nothing.
            pdf_dict_put_rect(ctx, page.get(), PDF_NAME(CropBox), box);
            pdf_insert_page(ctx, doc, at, page.get());
        });
    });
}

} // namespace platform
