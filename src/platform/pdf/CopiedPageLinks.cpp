/*
 * Rewrites the page destinations of annotations so that they survive grafting into another
 * document. The order is take, detach, the grafting itself, then restore: take swaps page
 * references for page indices and records which annotations it changed, detach removes the
 * references still left, and restore turns the indices into references to the copies. Running
 * detach first would delete the very destinations take has to convert. All three find destinations
 * through forEachWay, which hands each one to a callback as a Way that can be read, overwritten or
 * removed.
 */
#include "platform/pdf/CopiedPageLinks.h"

#include "platform/pdf/DocumentData.h"
#include "platform/pdf/LinkDestination.h"

namespace platform::detail {

namespace {

// The destination dest as an explicit one that names its page by index in doc; nullptr when it
// leads to no page of doc. Plain C.
pdf_obj *byPageIndex(fz_context *ctx, DocumentData &source, pdf_obj *dest)
{
    pdf_document *doc = source.doc.get();
    pdf_obj *explicitDest = resolvedDestination(ctx, doc, dest);
    pdf_obj *page = pdf_array_get(ctx, explicitDest, 0);
    // Also ends here when dest resolved to nothing, or when its array already starts with a number
    // instead of a page reference.
    if (!pdf_is_indirect(ctx, page))
        return nullptr;
    int index = -1;
    // An exception from the page lookup counts as "no such page", so one bad destination does not
    // stop the copying.
    try {
        index = source.pages.indexOf(doc, page);
    } catch (...) {
        index = -1;
    }
    if (index < 0)
        return nullptr;
    // The resolved array may sit in the document's table of named destinations and serve several
    // links. Writing the index into it directly would leave the next link no page reference to
    // resolve, so a copy is changed: [12 0 R /Fit] with that page at index 3 gives [3 /Fit]. The
    // caller owns the result.
    pdf_obj *indexed = pdf_copy_array(ctx, explicitDest);
    fz_try(ctx)
    {
        pdf_array_put_drop(ctx, indexed, 0, pdf_new_int(ctx, index));
    }
    fz_catch(ctx)
    {
        pdf_drop_obj(ctx, indexed);
        fz_rethrow(ctx);
    }
    return indexed;
}

bool isGoTo(fz_context *ctx, pdf_obj *action)
{
    // False for a missing action too, since lookups in null give null.
    return pdf_name_eq(ctx, pdf_dict_get(ctx, action, PDF_NAME(S)), PDF_NAME(GoTo));
}

// One way of an annotation to a destination: owner's key holds it, and taking holder's
// holderKey away takes the way away (the annotation's /Dest, a GoTo action of /A or /AA).
struct Way {
    // For a GoTo under /A, owner is the action and key its /D, while holder is the annotation and
    // holderKey its /A. Removal thus takes the whole action away and leaves no GoTo without a
    // destination. The pointers are borrowed and meant for use during the visit.
    pdf_obj *owner;
    pdf_obj *key;
    pdf_obj *holder;
    pdf_obj *holderKey;

    pdf_obj *destination(fz_context *ctx) const { return pdf_dict_get(ctx, owner, key); }
    void remove(fz_context *ctx) const { pdf_dict_del(ctx, holder, holderKey); }
};

// Calls visit(way) for each of the annotation's ways; /AA from its last entry, so that visit may
// remove the way. Answers whether any visit did. Plain C.
template <class Visit> bool forEachWay(fz_context *ctx, pdf_obj *annot, Visit &&visit)
{
    bool any = false;
    if (pdf_dict_get(ctx, annot, PDF_NAME(Dest)))
        any = visit(Way{annot, PDF_NAME(Dest), annot, PDF_NAME(Dest)});
    pdf_obj *action = pdf_dict_get(ctx, annot, PDF_NAME(A));
    if (isGoTo(ctx, action))
        any = visit(Way{action, PDF_NAME(D), annot, PDF_NAME(A)}) || any;
    pdf_obj *additional = pdf_dict_get(ctx, annot, PDF_NAME(AA));
    for (int i = pdf_dict_len(ctx, additional) - 1; i >= 0; --i) {
        pdf_obj *entry = pdf_dict_get_val(ctx, additional, i);
        if (isGoTo(ctx, entry))
            any = visit(Way{entry, PDF_NAME(D), additional, pdf_dict_get_key(ctx, additional, i)}) || any;
    }
    return any;
}

} // namespace

CopiedPageLinks CopiedPageLinks::take(DocumentData &source, const std::vector<int> &sourceIndices)
{
    CopiedPageLinks links;
    pdf_document *doc = source.doc.get();
    for (size_t k = 0; k < sourceIndices.size(); ++k) {
        pdf_obj *annots = nullptr;
        int count = 0;
        mu::guard([&](fz_context *ctx) {
            annots = pdf_dict_get(ctx, source.pages.lookup(doc, sourceIndices[k]), PDF_NAME(Annots));
            count = pdf_array_len(ctx, annots);
        });
        for (int i = 0; i < count; ++i) {
            bool changed = false;
            mu::guard([&](fz_context *ctx) {
                pdf_obj *annot = pdf_array_get(ctx, annots, i);
                changed = forEachWay(ctx, annot, [&](const Way &way) {
                    pdf_obj *indexed = byPageIndex(ctx, source, way.destination(ctx));
                    if (!indexed)
                        return false;
                    pdf_dict_put_drop(ctx, way.owner, way.key, indexed);
                    return true;
                });
            });
            // k is the position in sourceIndices, not the page's index; restore uses it to pick
            // the right copy's /Annots.
            if (changed)
                links.m_changed.push_back({k, i});
        }
    }
    return links;
}

void CopiedPageLinks::detach(DocumentData &source)
{
    pdf_document *doc = source.doc.get();
    int count = 0;
    mu::guard([&](fz_context *ctx) { count = pdf_count_pages(ctx, doc); });
    for (int i = 0; i < count; ++i) {
        pdf_obj *page = source.pages.lookup(doc, i);
        mu::guard([&](fz_context *ctx) {
            pdf_obj *annots = pdf_dict_get(ctx, page, PDF_NAME(Annots));
            for (int k = 0, m = pdf_array_len(ctx, annots); k < m; ++k) {
                pdf_obj *annot = pdf_array_get(ctx, annots, k);
                // /P refers to the annotation's page, and grafting would follow it.
                pdf_dict_del(ctx, annot, PDF_NAME(P));
                forEachWay(ctx, annot, [&](const Way &way) {
                    // An explicit destination names its page object itself.
                    if (!pdf_is_dict(ctx, pdf_array_get(ctx, way.destination(ctx), 0)))
                        return false;
                    way.remove(ctx);
                    return true;
                });
            }
        });
    }
}

void CopiedPageLinks::restore(const std::vector<int> &sourceIndices, const std::vector<pdf_obj *> &annots,
                              const std::vector<pdf_obj *> &pages) const
{
    // The first copy of each source page.
    const auto copyOf = [&](int sourceIndex) -> pdf_obj * {
        // The first match wins: with indices {4, 2, 4}, a way to source page 4 leads to pages[0].
        for (size_t k = 0; k < sourceIndices.size(); ++k)
            if (sourceIndices[k] == sourceIndex)
                return pages[k];
        return nullptr;
    };
    for (const Annotation &changed : m_changed) {
        mu::guard([&](fz_context *ctx) {
            // Relies on the grafted /Annots having the same entries in the same order as the
            // source's.
            pdf_obj *annot = pdf_array_get(ctx, annots[changed.copy], changed.index);
            forEachWay(ctx, annot, [&](const Way &way) {
                pdf_obj *dest = way.destination(ctx);
                pdf_obj *first = pdf_array_get(ctx, dest, 0);
                // Skips what take did not convert, and also a destination already restored, whose
                // first element is a page reference again.
                if (!pdf_is_array(ctx, dest) || !pdf_is_int(ctx, first))
                    return false;
                // The array takes its own reference, so those in pages remain the caller's. An
                // index without a copy counts pages of the source and would mislead in the target,
                // hence the removal.
                if (pdf_obj *page = copyOf(pdf_to_int(ctx, first)))
                    pdf_array_put(ctx, dest, 0, page);
                else
                    way.remove(ctx);
                return true;
            });
        });
    }
}

} // namespace platform::detail
