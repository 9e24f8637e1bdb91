/*
 * Moves form fields from one PDF to another in two stages. First the widgets on the chosen pages
 * are gathered by object number, and each root field of the source's form is kept only if it leads
 * to one of them, its tree being pruned in place. Later the kept roots are grafted into the
 * target's form with the graft map the pages went through, and field names, font names and default
 * appearances are adjusted where the two forms clash. The object between the stages holds
 * references into the source, and stays empty when there is nothing to carry.
 */
#include "platform/pdf/CopiedForm.h"

#include "platform/pdf/DocumentData.h"

#include <cstring>
#include <map>
#include <set>
#include <string>

namespace platform::detail {

namespace {

constexpr int kDeepestField = 32;

// Whether the field leads to a widget of widgets, its /Kids cut down to those that do. Plain C;
// seen (object numbers) keeps a cycle from going round.
bool leadsToWidgets(fz_context *ctx, pdf_obj *field, const std::set<int> &widgets, std::set<int> &seen,
                    int depth)
{
    // Depths 0 to 32 are walked. Direct objects have number 0 and cannot be tracked in seen, so
    // for them this limit is what ends the recursion.
    if (depth > kDeepestField || !pdf_is_dict(ctx, field))
        return false;
    const int number = pdf_to_num(ctx, field);
    if (number > 0 && !seen.insert(number).second)
        return false;
    const bool isWidget = number > 0 && widgets.count(number) > 0;
    pdf_obj *kids = pdf_dict_get(ctx, field, PDF_NAME(Kids));
    if (!pdf_is_array(ctx, kids))
        return isWidget;
    // Goes from the end because a deletion shifts the later entries down: of [A B C] with a widget
    // only under B, C goes, B stays, A goes, leaving [B]. Going forwards would skip the entry
    // after each deleted one.
    for (int i = pdf_array_len(ctx, kids) - 1; i >= 0; --i)
        if (!leadsToWidgets(ctx, pdf_array_get(ctx, kids, i), widgets, seen, depth + 1))
            pdf_array_delete(ctx, kids, i);
    // A widget that itself has /Kids stays even when all of them were cut.
    return isWidget || pdf_array_len(ctx, kids) > 0;
}

std::string textOf(fz_context *ctx, pdf_obj *dict, pdf_obj *key)
{
    return pdf_dict_get_text_string(ctx, dict, key);
}

// The default appearance da with the fonts renamed ("/Helv 0 Tf 0 g" → "/Helv_2 0 Tf 0 g").
std::string withFonts(const std::string &da, const std::map<std::string, std::string> &renamed)
{
    std::string out;
    for (size_t at = 0; at < da.size();) {
        if (da[at] != '/') {
            out += da[at++];
            continue;
        }
        size_t end = at + 1;
        // strchr also finds the terminating zero of its list, so a zero byte in da ends a name
        // too. For "/Helv 0 Tf" end stops at 5, the name is "Helv", and copying resumes at the
        // space.
        while (end < da.size() && !std::strchr(" \t\r\n\f/[]()<>{}%", da[end]))
            ++end;
        const std::string name = da.substr(at + 1, end - at - 1);
        const auto found = renamed.find(name);
        out += '/' + (found == renamed.end() ? name : found->second);
        at = end;
    }
    return out;
}

// The field and the fields and widgets under it that state their /DA. Plain C.
void withDA(fz_context *ctx, pdf_obj *field, std::vector<pdf_obj *> &found, int depth)
{
    if (depth > kDeepestField || !pdf_is_dict(ctx, field))
        return;
    // The pointers collected are borrowed; they stay good as long as the document holds the
    // fields.
    if (pdf_is_string(ctx, pdf_dict_get(ctx, field, PDF_NAME(DA))))
        found.push_back(field);
    pdf_obj *kids = pdf_dict_get(ctx, field, PDF_NAME(Kids));
    for (int i = 0, n = pdf_array_len(ctx, kids); i < n; ++i)
        withDA(ctx, pdf_array_get(ctx, kids, i), found, depth + 1);
}

// Puts into target's dictionary entries the source's has and it lacks, grafted: one level down
// for dictionaries both have (the fonts of /DR). Plain C.
void addMissing(fz_context *ctx, pdf_graft_map *map, pdf_obj *target, pdf_obj *source, int depth)
{
    for (int i = 0, n = pdf_dict_len(ctx, source); i < n; ++i) {
        pdf_obj *key = pdf_dict_get_key(ctx, source, i);
        pdf_obj *value = pdf_dict_get_val(ctx, source, i);
        pdf_obj *present = pdf_dict_get(ctx, target, key);
        // An entry the target already has is left as it is. With /Font holding Helv and Cour in
        // the source but only Helv in the target, /Font is present at depth 0, so the call for
        // depth 1 adds Cour and keeps the target's Helv.
        if (!present)
            pdf_dict_put_drop(ctx, target, key, pdf_graft_mapped_object(ctx, map, value));
        else if (depth == 0 && pdf_is_dict(ctx, present) && pdf_is_dict(ctx, value))
            addMissing(ctx, map, present, value, depth + 1);
    }
}

} // namespace

CopiedForm CopiedForm::take(DocumentData &source, const std::vector<int> &sourceIndices)
{
    CopiedForm form;
    pdf_document *doc = source.doc.get();
    std::set<int> widgets;
    for (int index : sourceIndices) {
        pdf_obj *page = source.pages.lookup(doc, index);
        mu::guard([&](fz_context *ctx) {
            pdf_obj *annots = pdf_dict_get(ctx, page, PDF_NAME(Annots));
            for (int i = 0, n = pdf_array_len(ctx, annots); i < n; ++i) {
                pdf_obj *annot = pdf_array_get(ctx, annots, i);
                // Widgets are known by object number from here on, so one written directly into
                // /Annots, with number 0, cannot be matched and is passed over.
                if (pdf_name_eq(ctx, pdf_dict_get(ctx, annot, PDF_NAME(Subtype)), PDF_NAME(Widget)) &&
                    pdf_to_num(ctx, annot) > 0)
                    widgets.insert(pdf_to_num(ctx, annot));
            }
        });
    }
    if (widgets.empty())
        return form;
    // One set serves all roots, so a field listed twice in /Fields is taken once.
    std::set<int> seen;
    mu::guard([&](fz_context *ctx) {
        pdf_obj *acroForm = pdf_dict_getp(ctx, pdf_trailer(ctx, doc), "Root/AcroForm");
        pdf_obj *fields = pdf_dict_get(ctx, acroForm, PDF_NAME(Fields));
        if (!pdf_is_array(ctx, fields))
            return;
        // The lookup only borrows the dictionary; the extra reference keeps it for addTo. Without
        // a /Fields array both members stay unset and addTo does nothing.
        form.m_form.reset(pdf_keep_obj(ctx, acroForm));
        // The kept roots go into a new array, so /Fields itself is not changed while it is being
        // walked; only the /Kids below it are.
        form.m_fields.reset(pdf_new_array(ctx, doc, 4));
        for (int i = 0, n = pdf_array_len(ctx, fields); i < n; ++i) {
            pdf_obj *field = pdf_array_get(ctx, fields, i);
            if (leadsToWidgets(ctx, field, widgets, seen, 0))
                pdf_array_push(ctx, form.m_fields.get(), field);
        }
    });
    return form;
}

void CopiedForm::addTo(pdf_document *target, pdf_graft_map *map) const
{
    fz_context *ctx = mu::context();
    if (!m_fields || pdf_array_len(ctx, m_fields.get()) == 0)
        return;
    pdf_obj *acroForm = nullptr;
    pdf_obj *fields = nullptr;
    pdf_obj *targetFonts = nullptr;
    pdf_obj *sourceFonts = nullptr;
    mu::guard([&](fz_context *ctx) {
        pdf_obj *root = pdf_dict_get(ctx, pdf_trailer(ctx, target), PDF_NAME(Root));
        acroForm = pdf_dict_get(ctx, root, PDF_NAME(AcroForm));
        if (!pdf_is_dict(ctx, acroForm))
            acroForm = pdf_dict_put_dict(ctx, root, PDF_NAME(AcroForm), 4);
        fields = pdf_dict_get(ctx, acroForm, PDF_NAME(Fields));
        if (!pdf_is_array(ctx, fields))
            fields = pdf_dict_put_array(ctx, acroForm, PDF_NAME(Fields), 4);
        // Either font dictionary may be missing. The pointer is then null, its length counts as 0,
        // and the loops over it below do nothing.
        targetFonts = pdf_dict_getp(ctx, acroForm, "DR/Font");
        sourceFonts = pdf_dict_getp(ctx, m_form.get(), "DR/Font");
    });

    // Names the target's form gives another field or font: a copied field, or a font its text
    // is drawn with, takes the first free "name_2", "name_3", … instead (fields copied with one
    // name keep one name).
    std::set<std::string> takenFields, takenFonts;
    // Runs parallel to m_fields: names[i] is the /T of the i-th root, and the grafting loop below
    // relies on that.
    std::vector<std::string> names;
    std::map<std::string, std::string> renamedFields, renamedFonts;
    mu::guard([&](fz_context *ctx) {
        for (int i = 0, n = pdf_array_len(ctx, fields); i < n; ++i)
            takenFields.insert(textOf(ctx, pdf_array_get(ctx, fields, i), PDF_NAME(T)));
        for (int i = 0, n = pdf_array_len(ctx, m_fields.get()); i < n; ++i)
            names.push_back(textOf(ctx, pdf_array_get(ctx, m_fields.get(), i), PDF_NAME(T)));
        for (int i = 0, n = pdf_dict_len(ctx, targetFonts); i < n; ++i)
            takenFonts.insert(pdf_to_name(ctx, pdf_dict_get_key(ctx, targetFonts, i)));
        for (int i = 0, n = pdf_dict_len(ctx, sourceFonts); i < n; ++i) {
            pdf_obj *key = pdf_dict_get_key(ctx, sourceFonts, i);
            pdf_obj *theirs = pdf_dict_get(ctx, targetFonts, key);
            // Fonts that compare equal under one name need no new one: the copied fields then draw
            // with the target's. The empty value marks a name still to be chosen by rename.
            if (theirs && pdf_objcmp_deep(ctx, theirs, pdf_dict_get_val(ctx, sourceFonts, i)) != 0)
                renamedFonts[pdf_to_name(ctx, key)] = std::string();
        }
    });
    // Takes used by value, so the caller's set is not changed. With "Name" to be renamed and
    // "Name" and "Name_2" in use, n = 2 gives a used name, n = 3 gives "Name_3", which is then
    // reserved for the entries after it.
    const auto rename = [](std::map<std::string, std::string> &renamed, std::set<std::string> used) {
        for (auto &[name, free] : renamed) {
            for (int n = 2; free.empty() || used.count(free); ++n)
                free = name + "_" + std::to_string(n);
            used.insert(free);
        }
    };
    for (const std::string &name : names)
        if (!name.empty() && takenFields.count(name))
            renamedFields[name] = std::string();
    std::set<std::string> usedFields = takenFields;
    // The names of the other copied fields count as used too. If the target has "A" and the copies
    // are "A" and "A_2", the first becomes "A_3"; as "A_2" it would clash with the second.
    usedFields.insert(names.begin(), names.end());
    rename(renamedFields, usedFields);
    std::set<std::string> usedFonts = takenFonts;
    mu::guard([&](fz_context *ctx) {
        // With the source's own font names counted as used, a new name is never also a key of
        // renamedFonts. Putting an appearance through withFonts twice therefore changes nothing
        // the second time.
        for (int i = 0, n = pdf_dict_len(ctx, sourceFonts); i < n; ++i)
            usedFonts.insert(pdf_to_name(ctx, pdf_dict_get_key(ctx, sourceFonts, i)));
    });
    rename(renamedFonts, usedFonts);

    // Copied fields that drew with the source's default appearance state it themselves where
    // the target's differs or names another font by that name.
    std::string sourceDA, targetDA;
    bool hasSourceDA = false;
    mu::guard([&](fz_context *ctx) {
        pdf_obj *da = pdf_dict_get(ctx, m_form.get(), PDF_NAME(DA));
        // Asked separately because a missing /DA and an empty one both read as an empty text.
        hasSourceDA = pdf_is_string(ctx, da);
        // A target without a default takes the source's, still with the old font names. targetDA
        // then equals sourceDA, and the fields need their own /DA only if a font in it was
        // renamed.
        if (hasSourceDA && !pdf_dict_get(ctx, acroForm, PDF_NAME(DA)))
            pdf_dict_put(ctx, acroForm, PDF_NAME(DA), da);
        sourceDA = pdf_to_text_string(ctx, da);
        targetDA = pdf_to_text_string(ctx, pdf_dict_get(ctx, acroForm, PDF_NAME(DA)));
    });
    const std::string ownDA = withFonts(sourceDA, renamedFonts);
    const bool stateDA = hasSourceDA && ownDA != targetDA;
    std::vector<pdf_obj *> stated;
    mu::guard([&](fz_context *ctx) {
        for (int i = 0, n = pdf_array_len(ctx, m_fields.get()); i < n; ++i) {
            // Uses the map the pages were grafted with, so a widget already copied with its page
            // is found again as the same object. A fresh map would make a second copy that is on
            // no page.
            pdf_obj *copy = pdf_graft_mapped_object(ctx, map, pdf_array_get(ctx, m_fields.get(), i));
            // Hands our reference to the array, which keeps copy alive for the lines below.
            pdf_array_push_drop(ctx, fields, copy);
            const auto name = renamedFields.find(names[size_t(i)]);
            if (name != renamedFields.end())
                pdf_dict_put_text_string(ctx, copy, PDF_NAME(T), name->second.c_str());
            // Stating it on the root is enough: fields and widgets below inherit /DA unless they
            // have their own.
            if (stateDA && !pdf_dict_get(ctx, copy, PDF_NAME(DA)))
                pdf_dict_put_text_string(ctx, copy, PDF_NAME(DA), ownDA.c_str());
            // Runs after /DA was stated, so those roots are collected too; their font names are
            // already the new ones and come through unchanged.
            if (!renamedFonts.empty())
                withDA(ctx, copy, stated, 0);
        }
    });
    for (pdf_obj *field : stated) {
        std::string da;
        mu::guard([&](fz_context *ctx) { da = pdf_dict_get_text_string(ctx, field, PDF_NAME(DA)); });
        da = withFonts(da, renamedFonts);
        mu::guard([&](fz_context *ctx) { pdf_dict_put_text_string(ctx, field, PDF_NAME(DA), da.c_str()); });
    }
    mu::guard([&](fz_context *ctx) {
        pdf_obj *sourceDR = pdf_dict_get(ctx, m_form.get(), PDF_NAME(DR));
        if (pdf_is_dict(ctx, sourceDR)) {
            pdf_obj *targetDR = pdf_dict_get(ctx, acroForm, PDF_NAME(DR));
            if (!pdf_is_dict(ctx, targetDR)) {
                pdf_dict_put_drop(ctx, acroForm, PDF_NAME(DR), pdf_graft_mapped_object(ctx, map, sourceDR));
            } else {
                if (!renamedFonts.empty()) {
                    // A font is renamed only after its name was found in targetFonts, so that
                    // dictionary exists here. The clashing font goes in under its new name, and
                    // addMissing then leaves the target's font under the old one.
                    for (const auto &[name, free] : renamedFonts)
                        pdf_dict_puts_drop(
                            ctx, targetFonts, free.c_str(),
                            pdf_graft_mapped_object(ctx, map, pdf_dict_gets(ctx, sourceFonts, name.c_str())));
                }
                addMissing(ctx, map, targetDR, sourceDR, 0);
            }
        }
        // Not among MuPDF 1.21's predefined names.
        pdf_obj *needAppearances = pdf_new_name(ctx, "NeedAppearances");
        fz_try(ctx)
        {
            // The flag is only ever switched on: a target that already has it keeps it whatever
            // the source says.
            if (pdf_dict_get_bool(ctx, m_form.get(), needAppearances))
                pdf_dict_put_bool(ctx, acroForm, needAppearances, 1);
        }
        fz_always(ctx)
        {
            pdf_drop_obj(ctx, needAppearances);
        }
        fz_catch(ctx)
        {
            fz_rethrow(ctx);
        }
    });
}

} // namespace platform::detail
