#include "platform/pdf/DocumentData.h"
#include "platform/pdf/PdfDocument.h"

namespace platform {

namespace {

void checkIndex(int index, int count)
{
    if (index < 0 || index >= count)
        throw PdfError("no page " + std::to_string(index));
}

} // namespace

// Every change of the page tree runs inside this: MuPDF's page table must not be loaded while the
// tree changes, and loaded pages must learn their new numbers after it, even when it failed half way.
template <class Edit> void editPageTree(detail::DocumentData &data, Edit &&edit)
{
    pdf_document *doc = data.doc.get();
    ++data.revision;
    data.pages.drop(doc);
    try {
        edit(doc);
    } catch (...) {
        data.pages.afterEdit(doc);
        throw;
    }
    data.pages.afterEdit(doc);
}

void PdfDocument::removePage(int index)
{
    const detail::UseDocument use(*d);
    checkIndex(index, pageCount());
    editPageTree(*d, [&](pdf_document *doc) {
        mu::guard([&](fz_context *ctx) { pdf_delete_page(ctx, doc, index); });
    });
}

void PdfDocument::movePage(int from, int to)
{
    const detail::UseDocument use(*d);
    const int count = pageCount();
    checkIndex(from, count);
    checkIndex(to, count);
    if (from == to)
        return;
    mu::Owned<pdf_obj> page;
    page.reset(d->pages.reference(d->doc.get(), from));
    editPageTree(*d, [&](pdf_document *doc) {
        mu::guard([&](fz_context *ctx) {
            pdf_delete_page(ctx, doc, from);
            pdf_insert_page(ctx, doc, to, page.get());
        });
    });
}

void PdfDocument::exchangePages(int first, int second)
{
    const detail::UseDocument use(*d);
    const int count = pageCount();
    checkIndex(first, count);
    checkIndex(second, count);
    if (first == second)
        return;
    const int low = std::min(first, second);
    const int high = std::max(first, second);
    mu::Owned<pdf_obj> lowPage, highPage;
    lowPage.reset(d->pages.reference(d->doc.get(), low));
    highPage.reset(d->pages.reference(d->doc.get(), high));
    // Both leave the tree before either comes back, so no page object is in it twice.
    editPageTree(*d, [&](pdf_document *doc) {
        mu::guard([&](fz_context *ctx) {
            pdf_delete_page(ctx, doc, high);
            pdf_delete_page(ctx, doc, low);
            pdf_insert_page(ctx, doc, low, highPage.get());
            pdf_insert_page(ctx, doc, high, lowPage.get());
        });
    });
}

namespace {

bool pointsAtPage(fz_context *ctx, pdf_obj *destination)
{
    return pdf_is_array(ctx, destination) && pdf_is_dict(ctx, pdf_array_get(ctx, destination, 0));
}

// Cuts every way from the annotations back to the pages of a throwaway copy, so that grafting
// an annotation does not drag the page tree along: /P goes, and so do link targets on pages
// (they would point into the other document).
void detachAnnotations(pdf_document *doc)
{
    mu::guard([&](fz_context *ctx) {
        for (int i = 0, n = pdf_count_pages(ctx, doc); i < n; ++i) {
            pdf_obj *annots = pdf_dict_get(ctx, pdf_lookup_page_obj(ctx, doc, i), PDF_NAME(Annots));
            for (int k = 0, m = pdf_array_len(ctx, annots); k < m; ++k) {
                pdf_obj *annot = pdf_array_get(ctx, annots, k);
                pdf_dict_del(ctx, annot, PDF_NAME(P));
                if (pointsAtPage(ctx, pdf_dict_get(ctx, annot, PDF_NAME(Dest))))
                    pdf_dict_del(ctx, annot, PDF_NAME(Dest));
                pdf_obj *action = pdf_dict_get(ctx, annot, PDF_NAME(A));
                if (pointsAtPage(ctx, pdf_dict_get(ctx, action, PDF_NAME(D))))
                    pdf_dict_del(ctx, annot, PDF_NAME(A));
            }
        }
    });
}

} // namespace

// Runs in this document's context and reads the source in it too: grafting only copies objects and
// raw streams, nothing that goes into a store. Both documents' locks are held.
void PdfDocument::insertPageCopy(int at, const PdfDocument &source, int sourceIndex)
{
    const detail::UseDocuments use(*d, *source.d);
    if (at < 0 || at > pageCount())
        throw PdfError("no place " + std::to_string(at));
    checkIndex(sourceIndex, source.pageCount());
    pdf_obj *annots = nullptr;
    mu::guard([&](fz_context *ctx) {
        annots =
            pdf_dict_get(ctx, source.d->pages.lookup(source.d->doc.get(), sourceIndex), PDF_NAME(Annots));
    });
    // A page with annotations, or one copied within its own document (grafting would insert the
    // same page object twice), comes from a throwaway copy of the source.
    const bool hasAnnots = pdf_array_len(mu::context(), annots) > 0;
    const PdfDocument from = (hasAnnots || source.d == d) ? PdfDocument::fromData(source.write()) : source;
    pdf_document *src = from.d->doc.get();
    if (hasAnnots)
        detachAnnotations(src);

    editPageTree(*d, [&](pdf_document *doc) {
        mu::Owned<pdf_graft_map> map;
        mu::guard([&](fz_context *ctx) { map.reset(pdf_new_graft_map(ctx, doc)); });
        pdf_obj *sourcePage = from.d->pages.lookup(src, sourceIndex);
        mu::guard([&](fz_context *ctx) { pdf_graft_mapped_page(ctx, map.get(), at, src, sourceIndex); });
        from.d->pages.releaseInnerLookup(sourcePage);
        if (!hasAnnots)
            return;
        // MuPDF's graft leaves the annotations behind: they follow, pointing at the new page.
        mu::Owned<pdf_obj> copied;
        mu::guard([&](fz_context *ctx) {
            copied.reset(
                pdf_graft_mapped_object(ctx, map.get(), pdf_dict_get(ctx, sourcePage, PDF_NAME(Annots))));
        });
        mu::guard([&](fz_context *ctx) {
            // The tree is being edited: no table, the lookup walks.
            pdf_obj *page = pdf_lookup_page_obj(ctx, doc, at);
            pdf_dict_put(ctx, page, PDF_NAME(Annots), copied.get());
            for (int k = 0, m = pdf_array_len(ctx, copied.get()); k < m; ++k)
                pdf_dict_put(ctx, pdf_array_get(ctx, copied.get(), k), PDF_NAME(P), page);
        });
    });
}

} // namespace platform
