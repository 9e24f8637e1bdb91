#include "platform/pdf/CopiedOptionalContent.h"

#include "platform/pdf/DocumentData.h"

#include <set>

namespace platform::detail {

namespace {

constexpr int kDeepest = 64;

bool isPage(fz_context *ctx, pdf_obj *object)
{
    return pdf_name_eq(ctx, pdf_dict_get(ctx, object, PDF_NAME(Type)), PDF_NAME(Page));
}

// The groups of groups (object numbers) that value reaches, added to used: through dictionaries,
// arrays and references, never up the page tree (/Parent) nor into another page (an annotation's
// /P, a link's destination). seen (object numbers) keeps each object to one visit. Plain C.
void collect(fz_context *ctx, pdf_obj *value, const std::set<int> &groups, std::set<int> &seen,
             std::set<int> &used, int depth)
{
    if (depth > kDeepest)
        return;
    if (pdf_is_indirect(ctx, value)) {
        const int number = pdf_to_num(ctx, value);
        if (!seen.insert(number).second)
            return;
        if (groups.count(number)) {
            used.insert(number);
            return;
        }
        if (depth > 0 && isPage(ctx, value))
            return;
    }
    if (pdf_is_array(ctx, value)) {
        for (int i = 0, n = pdf_array_len(ctx, value); i < n; ++i)
            collect(ctx, pdf_array_get(ctx, value, i), groups, seen, used, depth + 1);
    } else if (pdf_is_dict(ctx, value)) {
        for (int i = 0, n = pdf_dict_len(ctx, value); i < n; ++i) {
            pdf_obj *key = pdf_dict_get_key(ctx, value, i);
            if (pdf_name_eq(ctx, key, PDF_NAME(Parent)) || pdf_name_eq(ctx, key, PDF_NAME(P)))
                continue;
            collect(ctx, pdf_dict_get_val(ctx, value, i), groups, seen, used, depth + 1);
        }
    }
}

// Object numbers of the array's references. Plain C.
std::set<int> numbersIn(fz_context *ctx, pdf_obj *array)
{
    std::set<int> numbers;
    for (int i = 0, n = pdf_array_len(ctx, array); i < n; ++i)
        if (pdf_obj *item = pdf_array_get(ctx, array, i); pdf_is_indirect(ctx, item))
            numbers.insert(pdf_to_num(ctx, item));
    return numbers;
}

// The array under key in dict, made when it is missing. Plain C.
pdf_obj *arrayIn(fz_context *ctx, pdf_obj *dict, pdf_obj *key)
{
    pdf_obj *array = pdf_dict_get(ctx, dict, key);
    return pdf_is_array(ctx, array) ? array : pdf_dict_put_array(ctx, dict, key, 1);
}

// The dictionary under key in dict, made when it is missing. Plain C.
pdf_obj *dictIn(fz_context *ctx, pdf_obj *dict, pdf_obj *key)
{
    pdf_obj *found = pdf_dict_get(ctx, dict, key);
    return pdf_is_dict(ctx, found) ? found : pdf_dict_put_dict(ctx, dict, key, 2);
}

} // namespace

CopiedOptionalContent CopiedOptionalContent::take(DocumentData &source, const std::vector<int> &sourceIndices)
{
    CopiedOptionalContent content;
    pdf_document *doc = source.doc.get();
    pdf_obj *properties = nullptr;
    std::set<int> groups;
    mu::guard([&](fz_context *ctx) {
        properties = pdf_dict_getp(ctx, pdf_trailer(ctx, doc), "Root/OCProperties");
        groups = numbersIn(ctx, pdf_dict_get(ctx, properties, PDF_NAME(OCGs)));
    });
    if (groups.empty())
        return content;
    std::set<int> seen, used;
    for (int index : sourceIndices) {
        pdf_obj *page = source.pages.lookup(doc, index);
        mu::guard([&](fz_context *ctx) {
            collect(ctx, page, groups, seen, used, 0);
            // Resources the page inherits from the tree come with its copy too.
            collect(ctx, pdf_dict_get_inheritable(ctx, page, PDF_NAME(Resources)), groups, seen, used, 1);
        });
    }
    mu::guard([&](fz_context *ctx) {
        pdf_obj *config = pdf_dict_get(ctx, properties, PDF_NAME(D));
        const bool baseOff = pdf_name_eq(ctx, pdf_dict_get(ctx, config, PDF_NAME(BaseState)), PDF_NAME(OFF));
        const std::set<int> on = numbersIn(ctx, pdf_dict_get(ctx, config, PDF_NAME(ON)));
        const std::set<int> off = numbersIn(ctx, pdf_dict_get(ctx, config, PDF_NAME(OFF)));
        pdf_obj *listed = pdf_dict_get(ctx, properties, PDF_NAME(OCGs));
        for (int i = 0, n = pdf_array_len(ctx, listed); i < n; ++i) {
            pdf_obj *group = pdf_array_get(ctx, listed, i);
            const int number = pdf_to_num(ctx, group);
            if (!used.count(number))
                continue;
            used.erase(number); // listed twice, copied once
            Group copied;
            copied.group.reset(pdf_keep_obj(ctx, group));
            copied.shown = baseOff ? on.count(number) > 0 : off.count(number) == 0;
            content.m_groups.push_back(std::move(copied));
        }
    });
    return content;
}

void CopiedOptionalContent::addTo(pdf_document *target, pdf_graft_map *map) const
{
    if (m_groups.empty())
        return;
    mu::guard([&](fz_context *ctx) {
        pdf_obj *root = pdf_dict_get(ctx, pdf_trailer(ctx, target), PDF_NAME(Root));
        pdf_obj *properties = dictIn(ctx, root, PDF_NAME(OCProperties));
        pdf_obj *groups = arrayIn(ctx, properties, PDF_NAME(OCGs));
        pdf_obj *config = dictIn(ctx, properties, PDF_NAME(D));
        const bool baseOff = pdf_name_eq(ctx, pdf_dict_get(ctx, config, PDF_NAME(BaseState)), PDF_NAME(OFF));
        pdf_obj *order = pdf_dict_get(ctx, config, PDF_NAME(Order));
        for (const Group &group : m_groups) {
            pdf_obj *copy = pdf_graft_mapped_object(ctx, map, group.group.get());
            fz_try(ctx)
            {
                if (!pdf_array_contains(ctx, groups, copy)) {
                    pdf_array_push(ctx, groups, copy);
                    // The target's default state is the group's own unless listed otherwise.
                    if (group.shown == baseOff)
                        pdf_array_push(ctx, arrayIn(ctx, config, group.shown ? PDF_NAME(ON) : PDF_NAME(OFF)),
                                       copy);
                    // Where the target lists its groups for the user, the copies are listed too.
                    if (pdf_is_array(ctx, order))
                        pdf_array_push(ctx, order, copy);
                }
            }
            fz_always(ctx)
            {
                pdf_drop_obj(ctx, copy);
            }
            fz_catch(ctx)
            {
                fz_rethrow(ctx);
            }
        }
        // MuPDF reads the document's optional content once and keeps it: read again when drawn.
        pdf_drop_ocg(ctx, target);
        target->ocg = nullptr;
    });
}

} // namespace platform::detail
