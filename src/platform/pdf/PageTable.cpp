#include "platform/pdf/PageTable.h"

#include "platform/pdf/DestinationNames.h"
#include "platform/pdf/ObjectReference.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace platform::detail {

namespace {

// While the table is loaded, MuPDF before 1.22 hands out a new reference from
// pdf_lookup_page_obj instead of a borrowed one, and pdf_load_page keeps it besides its own.
constexpr bool kLookupHandsOutAReference = FZ_VERSION_MAJOR == 1 && FZ_VERSION_MINOR < 22;

// The object number the table holds for index.
int tableEntry(pdf_document *doc, int index)
{
#if FZ_VERSION_MAJOR == 1 && FZ_VERSION_MINOR < 22
    return doc->fwd_page_map[index];
#else
    return pdf_to_num(mu::context(), doc->fwd_page_map[index]);
#endif
}

bool isOpen(pdf_document *doc, int index)
{
    for (fz_page *page = doc->super.open; page; page = page->next)
        if (page->number == index)
            return true;
    return false;
}

// The page number annot's link destination names its page by, or -1: loading its page looked
// that page up (as pdf_load_link does). Plain C: run inside fz_try.
int numberedLinkTarget(fz_context *ctx, pdf_document *doc, pdf_obj *annot)
{
    if (!pdf_name_eq(ctx, pdf_dict_get(ctx, annot, PDF_NAME(Subtype)), PDF_NAME(Link)) ||
        !pdf_dict_get(ctx, annot, PDF_NAME(Rect)))
        return -1;
    pdf_obj *dest = linkGoTo(ctx, annot);
    pdf_obj *first = pdf_array_get(ctx, resolvedDestination(ctx, doc, dest, pdf_lookup_dest), 0);
    if (!pdf_is_int(ctx, first))
        return -1;
    const int number = pdf_to_int(ctx, first);
    return number >= 0 && number < doc->map_page_count ? number : -1;
}

// The pages that loading page looked up for its links.
std::vector<int> numberedLinkTargets(pdf_document *doc, pdf_obj *page)
{
    std::vector<int> targets;
    pdf_obj *annots = nullptr;
    int count = 0;
    try {
        mu::guard([&](fz_context *ctx) {
            annots = pdf_dict_get(ctx, page, PDF_NAME(Annots));
            count = pdf_array_len(ctx, annots);
        });
    } catch (const PdfError &) {
        return targets;
    }
    for (int i = 0; i < count; ++i) {
        int target = -1;
        try {
            mu::guard([&](fz_context *ctx) {
                target = numberedLinkTarget(ctx, doc, pdf_array_get(ctx, annots, i));
            });
        } catch (const PdfError &) {
            continue; // a link MuPDF could not read either
        }
        if (target >= 0)
            targets.push_back(target);
    }
    return targets;
}

} // namespace

void PageTable::ensure(pdf_document *doc)
{
    if (m_loaded || m_failed)
        return;
    fz_context *ctx = mu::context();
    fz_try(ctx)
    {
        pdf_load_page_tree(ctx, doc);
        m_loaded = true;
    }
    fz_catch(ctx)
    {
        // MuPDF 1.21 indexes only nodes that name their /Type; lookups walk such a tree.
        m_failed = true;
    }
}

bool PageTable::parseAhead(pdf_document *doc, int budget)
{
    if (m_loaded || m_failed || m_parsedAll)
        return true;
    // Deeper than this, or more nodes than the file has objects, is a broken tree: loading the
    // table will say so.
    constexpr size_t kMaxDepth = 64;
    struct Frame {
        pdf_obj *kids;
        int next;
    };
    // Sized before the walk: nothing inside the guard allocates through C++.
    if (m_parsePath.empty())
        m_parsePath.push_back(0);
    std::vector<Frame> frames(kMaxDepth + 1);
    Frame *const stack = frames.data();
    const int *const path = m_parsePath.data();
    const size_t pathLength = std::min(m_parsePath.size(), kMaxDepth + 1);
    size_t depth = 0;
    int parsed = m_parsed;
    try {
        mu::guard([&](fz_context *ctx) {
            const int objects = pdf_xref_len(ctx, doc);
            pdf_obj *node = pdf_dict_getp(ctx, pdf_trailer(ctx, doc), "Root/Pages");
            // Down the path again: each open node is the kid before its parent's next one.
            for (size_t level = 0; level < pathLength && node; ++level) {
                pdf_obj *kids = pdf_dict_get(ctx, node, PDF_NAME(Kids));
                stack[depth++] = {kids, path[level]};
                node = level + 1 < pathLength ? pdf_array_get(ctx, kids, path[level] - 1) : nullptr;
            }
            for (int left = budget; left > 0 && depth > 0;) {
                Frame &frame = stack[depth - 1];
                if (frame.next >= pdf_array_len(ctx, frame.kids)) {
                    --depth;
                    continue;
                }
                pdf_obj *kid = pdf_array_get(ctx, frame.kids, frame.next++);
                --left;
                // Reading a key parses the object.
                pdf_obj *kids = pdf_dict_get(ctx, kid, PDF_NAME(Kids));
                if (++parsed > objects || depth > kMaxDepth) {
                    depth = 0;
                    break;
                }
                if (pdf_is_array(ctx, kids) &&
                    !pdf_name_eq(ctx, pdf_dict_get(ctx, kid, PDF_NAME(Type)), PDF_NAME(Page)))
                    stack[depth++] = {kids, 0};
            }
        });
    } catch (const PdfError &) {
        depth = 0; // loading the table meets the same fault and says so
    }
    m_parsed = parsed;
    m_parsePath.clear();
    for (size_t level = 0; level < depth; ++level)
        m_parsePath.push_back(frames[level].next);
    m_parsedAll = depth == 0;
    return m_parsedAll;
}

void PageTable::ensureFor(pdf_document *doc, int index)
{
    if (m_loaded || (index >= 0 && index < kWalkedPages))
        return;
    ensure(doc);
}

pdf_obj *PageTable::lookup(pdf_document *doc, int index)
{
    ensureFor(doc, index);
    pdf_obj *page = nullptr;
    mu::guard([&](fz_context *ctx) {
        page = pdf_lookup_page_obj(ctx, doc, index);
        // The xref keeps the object: the extra reference is not needed.
        if (kLookupHandsOutAReference && m_loaded)
            pdf_drop_obj(ctx, page);
    });
    return page;
}

int PageTable::objectNumber(pdf_document *doc, int index)
{
    ensureFor(doc, index);
    if (m_loaded) {
        if (index < 0 || index >= doc->map_page_count)
            throw PdfError("no page " + std::to_string(index));
        return tableEntry(doc, index);
    }
    // Walked, the lookup gives the entry of /Kids: an indirect reference.
    pdf_obj *page = lookup(doc, index);
    return pdf_to_num(mu::context(), page);
}

int PageTable::indexOf(pdf_document *doc, pdf_obj *page)
{
    fz_context *ctx = mu::context();
    int index = -1;
    int count = 0;
    fz_var(index);
    fz_var(count);
    fz_try(ctx)
    {
        index = pdf_lookup_page_number(ctx, doc, page);
        count = pdf_count_pages(ctx, doc);
    }
    fz_catch(ctx)
    {
        return -1; // its /Parent does not list it, or the tree cannot be read
    }
    // Walking up from a page without a /Parent counts no pages before it: it must be the page
    // found there.
    if (index < 0 || index >= count || pdf_to_num(ctx, page) <= 0)
        return -1;
    try {
        return objectNumber(doc, index) == pdf_to_num(ctx, page) ? index : -1;
    } catch (const PdfError &) {
        return -1;
    }
}

pdf_obj *PageTable::reference(pdf_document *doc, int index)
{
    const int number = objectNumber(doc, index);
    pdf_obj *ref = nullptr;
    mu::guard([&](fz_context *ctx) { ref = objectReference(ctx, doc, number); });
    return ref;
}

pdf_page *PageTable::loadPage(pdf_document *doc, int index)
{
    ensureFor(doc, index);
    const bool looksUp = m_loaded && !isOpen(doc, index);
    pdf_page *page = nullptr;
    mu::guard([&](fz_context *ctx) { page = pdf_load_page(ctx, doc, index); });
    if (!kLookupHandsOutAReference || !looksUp) {
        // Walked, the page holds the reference of its parent's /Kids: one naming another
        // generation than the file's would become an annotation's /P as it is.
        try {
            asWritten(doc, page);
        } catch (...) {
            fz_drop_page(mu::context(), &page->super);
            throw;
        }
        return page;
    }
    // The page holds the dictionary the table's lookup gave, with a reference too many: it
    // holds a reference to its object instead, as a walked lookup gives.
    pdf_obj *dictionary = page->obj;
    pdf_obj *ref = nullptr;
    // Its links that name their target page by number looked that page up too.
    std::vector<int> targets;
    try {
        ref = reference(doc, index);
        targets = numberedLinkTargets(doc, dictionary);
    } catch (...) {
        pdf_drop_obj(mu::context(), ref);
        fz_drop_page(mu::context(), &page->super);
        throw;
    }
    fz_context *ctx = mu::context();
    page->obj = ref;
    pdf_drop_obj(ctx, dictionary);
    pdf_drop_obj(ctx, dictionary);
    for (int target : targets)
        releaseInnerLookup(doc, target);
    return page;
}

void PageTable::asWritten(pdf_document *doc, pdf_page *page)
{
    pdf_obj *held = page->obj;
    pdf_obj *ref = nullptr;
    mu::guard([&](fz_context *ctx) {
        if (pdf_is_indirect(ctx, held))
            ref = objectReference(ctx, doc, pdf_to_num(ctx, held), held);
    });
    if (!ref)
        return;
    page->obj = ref;
    pdf_drop_obj(mu::context(), held);
}

void PageTable::releaseInnerLookup(pdf_obj *page)
{
    if (kLookupHandsOutAReference && m_loaded)
        pdf_drop_obj(mu::context(), page);
}

void PageTable::releaseInnerLookup(pdf_document *doc, int index)
{
    if (kLookupHandsOutAReference && m_loaded)
        releaseInnerLookup(lookup(doc, index));
}

void PageTable::drop(pdf_document *doc)
{
    if (m_loaded)
        pdf_drop_page_tree(mu::context(), doc);
    m_loaded = false;
    m_failed = false;
    m_parsePath.clear();
    m_parsed = 0;
    m_parsedAll = false;
}

void PageTable::afterEdit(pdf_document *doc)
{
    drop(doc);
    ensure(doc);
    fz_context *ctx = mu::context();
    std::vector<std::pair<fz_page *, int>> numbers;
    for (fz_page *page = doc->super.open; page; page = page->next) {
        int number = -1;
        fz_try(ctx)
        {
            number = pdf_lookup_page_number(ctx, doc, reinterpret_cast<pdf_page *>(page)->obj);
        }
        fz_catch(ctx)
        {
            number = -1;
        }
        numbers.emplace_back(page, number);
    }
    // MuPDF looks loaded pages up by number: a removed page leaves the list, the others follow
    // their new place.
    fz_lock(ctx, FZ_LOCK_ALLOC);
    for (auto [page, number] : numbers) {
        if (number >= 0) {
            page->number = number;
            continue;
        }
        if (page->next)
            page->next->prev = page->prev;
        if (page->prev)
            *page->prev = page->next;
        page->next = nullptr;
        page->prev = nullptr;
    }
    fz_unlock(ctx, FZ_LOCK_ALLOC);
}

} // namespace platform::detail
