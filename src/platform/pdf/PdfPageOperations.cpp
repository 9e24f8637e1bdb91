#include "platform/pdf/CopiedForm.h"
#include "platform/pdf/CopiedOptionalContent.h"
#include "platform/pdf/CopiedPageLinks.h"
#include "platform/pdf/DocumentData.h"
#include "platform/pdf/ObjectReference.h"
#include "platform/pdf/PageTreeEdit.h"
#include "platform/pdf/PdfDocument.h"

namespace platform {

using detail::editPageTree;

namespace {

void checkIndex(int index, int count)
{
    if (index < 0 || index >= count)
        throw PdfError("no page " + std::to_string(index));
}

} // namespace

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

// A copied page states its box, rotation and resources itself: in its new place it may sit under
// a node of the page tree whose inherited values are not those of its old place.
void makeSelfContained(fz_context *ctx, pdf_obj *page)
{
    pdf_obj *media = pdf_dict_get(ctx, page, PDF_NAME(MediaBox));
    if (!pdf_is_array(ctx, media)) {
        pdf_dict_put_rect(ctx, page, PDF_NAME(MediaBox), fz_make_rect(0, 0, 612, 792));
        media = pdf_dict_get(ctx, page, PDF_NAME(MediaBox));
    }
    if (!pdf_dict_get(ctx, page, PDF_NAME(CropBox)))
        pdf_dict_put_drop(ctx, page, PDF_NAME(CropBox), pdf_copy_array(ctx, media));
    if (!pdf_dict_get(ctx, page, PDF_NAME(Rotate)))
        pdf_dict_put_int(ctx, page, PDF_NAME(Rotate), 0);
    if (!pdf_dict_get(ctx, page, PDF_NAME(Resources)))
        pdf_dict_put_dict(ctx, page, PDF_NAME(Resources), 0);
}

} // namespace

void PdfDocument::insertPageCopy(int at, const PdfDocument &source, int sourceIndex)
{
    insertPageCopies(at, source, {sourceIndex});
}

// Runs in this document's context and reads the source in it too: grafting only copies objects and
// raw streams, nothing that goes into a store. Both documents' locks are held.
void PdfDocument::insertPageCopies(int at, const PdfDocument &source, const std::vector<int> &sourceIndices)
{
    const detail::UseDocuments use(*d, *source.d);
    if (at < 0 || at > pageCount())
        throw PdfError("no place " + std::to_string(at));
    const int sourceCount = source.pageCount();
    bool hasAnnots = false;
    for (int sourceIndex : sourceIndices) {
        checkIndex(sourceIndex, sourceCount);
        pdf_obj *annots = nullptr;
        mu::guard([&](fz_context *ctx) {
            annots =
                pdf_dict_get(ctx, source.d->pages.lookup(source.d->doc.get(), sourceIndex), PDF_NAME(Annots));
        });
        hasAnnots = hasAnnots || pdf_array_len(mu::context(), annots) > 0;
    }
    if (sourceIndices.empty())
        return;
    // Pages with annotations, or pages copied within their own document (grafting would insert
    // the same page object twice), come from one throwaway copy of the source, which the links,
    // the form and the optional content are taken out of.
    const PdfDocument from = (hasAnnots || source.d == d) ? PdfDocument::fromData(source.write()) : source;
    pdf_document *src = from.d->doc.get();
    detail::CopiedPageLinks links;
    detail::CopiedForm form;
    const detail::CopiedOptionalContent optionalContent =
        detail::CopiedOptionalContent::take(*from.d, sourceIndices);
    if (hasAnnots) {
        links = detail::CopiedPageLinks::take(*from.d, sourceIndices);
        form = detail::CopiedForm::take(*from.d, sourceIndices);
        detail::CopiedPageLinks::detach(*from.d);
    }

    editPageTree(*d, [&](pdf_document *doc) {
        // One map for the run: resources the pages share are copied once.
        mu::Owned<pdf_graft_map> map;
        mu::guard([&](fz_context *ctx) { map.reset(pdf_new_graft_map(ctx, doc)); });
        // Each copy's reference and annotations, for the links between them.
        std::vector<mu::Owned<pdf_obj>> pages;
        std::vector<pdf_obj *> pageRefs;
        std::vector<pdf_obj *> copiedAnnots;
        for (size_t k = 0; k < sourceIndices.size(); ++k) {
            const int sourceIndex = sourceIndices[k];
            const int place = at + int(k);
            pdf_obj *sourcePage = from.d->pages.lookup(src, sourceIndex);
            mu::guard(
                [&](fz_context *ctx) { pdf_graft_mapped_page(ctx, map.get(), place, src, sourceIndex); });
            from.d->pages.releaseInnerLookup(sourcePage);
            // The tree is being edited: no table, the lookup walks.
            pdf_obj *page = nullptr;
            mu::guard([&](fz_context *ctx) {
                pdf_obj *kid = pdf_lookup_page_obj(ctx, doc, place);
                makeSelfContained(ctx, kid);
                page = detail::objectReference(ctx, doc, pdf_to_num(ctx, kid), kid);
            });
            pages.emplace_back(page);
            pageRefs.push_back(page);
            copiedAnnots.push_back(nullptr);
            pdf_obj *annots = nullptr;
            mu::guard([&](fz_context *ctx) { annots = pdf_dict_get(ctx, sourcePage, PDF_NAME(Annots)); });
            if (pdf_array_len(mu::context(), annots) == 0)
                continue;
            // MuPDF's graft leaves the annotations behind: they follow, pointing at the new page.
            mu::Owned<pdf_obj> copied;
            mu::guard(
                [&](fz_context *ctx) { copied.reset(pdf_graft_mapped_object(ctx, map.get(), annots)); });
            mu::guard([&](fz_context *ctx) {
                pdf_dict_put(ctx, page, PDF_NAME(Annots), copied.get());
                for (int i = 0, m = pdf_array_len(ctx, copied.get()); i < m; ++i)
                    pdf_dict_put(ctx, pdf_array_get(ctx, copied.get(), i), PDF_NAME(P), page);
            });
            copiedAnnots.back() = pdf_dict_get(mu::context(), page, PDF_NAME(Annots));
        }
        links.restore(sourceIndices, copiedAnnots, pageRefs);
        form.addTo(doc, map.get());
        optionalContent.addTo(doc, map.get());
    });
}

PdfDocument PdfDocument::copyPages(const std::vector<int> &indices) const
{
    PdfDocument copy = create();
    copy.insertPageCopies(0, *this, indices);
    return copy;
}

} // namespace platform
