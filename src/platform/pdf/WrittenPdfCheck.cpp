#include "platform/pdf/WrittenPdfCheck.h"

#include "platform/pdf/ObjectReference.h"
#include "platform/pdf/mu/MuHandles.h"
#include "platform/pdf/mu/PdfError.h"

#include <set>

namespace platform {

namespace {

constexpr int kDeepest = 64;

// reference names an object the file defines, with the generation it defines it with. Plain C.
bool namesDefinedObject(fz_context *ctx, pdf_document *doc, pdf_obj *reference)
{
    if (!pdf_is_indirect(ctx, reference))
        return false;
    const int number = pdf_to_num(ctx, reference);
    if (number <= 0 || number >= pdf_xref_len(ctx, doc))
        return false;
    const pdf_xref_entry *entry = pdf_get_xref_entry_no_null(ctx, doc, number);
    if (entry->type != 'n' && entry->type != 'o' && entry->type != 'O')
        return false;
    return pdf_to_gen(ctx, reference) == detail::writtenGeneration(ctx, doc, number);
}

// The pages under node, counted into pages; false at the first fault. A node with kids and no
// /Type /Page counts as a node of the tree, as readers take it. seen keeps a tree that lists a
// node twice, or itself, from passing. Plain C.
bool soundNode(fz_context *ctx, pdf_document *doc, pdf_obj *node, int depth, std::set<int> &seen, int &pages)
{
    if (depth > kDeepest || !pdf_is_dict(ctx, node))
        return false;
    if (pdf_is_indirect(ctx, node) &&
        (!namesDefinedObject(ctx, doc, node) || !seen.insert(pdf_to_num(ctx, node)).second))
        return false;
    pdf_obj *type = pdf_dict_get(ctx, node, PDF_NAME(Type));
    pdf_obj *kids = pdf_dict_get(ctx, node, PDF_NAME(Kids));
    if (pdf_name_eq(ctx, type, PDF_NAME(Pages)) || (!pdf_name_eq(ctx, type, PDF_NAME(Page)) && kids)) {
        if (!pdf_is_array(ctx, kids))
            return false;
        for (int i = 0, n = pdf_array_len(ctx, kids); i < n; ++i)
            if (!soundNode(ctx, doc, pdf_array_get(ctx, kids, i), depth + 1, seen, pages))
                return false;
        return true;
    }
    ++pages;
    pdf_obj *annots = pdf_dict_get(ctx, node, PDF_NAME(Annots));
    for (int i = 0, n = pdf_array_len(ctx, annots); i < n; ++i) {
        pdf_obj *annot = pdf_array_get(ctx, annots, i);
        if (pdf_is_indirect(ctx, annot) && !namesDefinedObject(ctx, doc, annot))
            return false;
        pdf_obj *page = pdf_dict_get(ctx, annot, PDF_NAME(P));
        if (pdf_is_indirect(ctx, page) && !namesDefinedObject(ctx, doc, page))
            return false;
    }
    return true;
}

} // namespace

bool isSoundlyWritten(const QByteArray &bytes, int pageCount)
{
    const mu::Use use(mu::processContext());
    bool sound = false;
    try {
        const mu::Owned<pdf_document> doc(mu::openDocument(
            reinterpret_cast<const unsigned char *>(bytes.constData()), size_t(bytes.size())));
        std::set<int> seen;
        int pages = 0;
        mu::guard([&](fz_context *ctx) {
            pdf_obj *root = pdf_dict_get(ctx, pdf_trailer(ctx, doc.get()), PDF_NAME(Root));
            sound = namesDefinedObject(ctx, doc.get(), root) &&
                    soundNode(ctx, doc.get(), pdf_dict_get(ctx, root, PDF_NAME(Pages)), 0, seen, pages) &&
                    pages == pageCount && !pdf_was_repaired(ctx, doc.get());
        });
    } catch (const PdfError &) {
        sound = false;
    }
    return sound;
}

} // namespace platform
