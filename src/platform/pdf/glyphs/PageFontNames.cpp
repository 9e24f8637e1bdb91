/*
 * Walks a page's resources once, at construction, and records its fonts under both the font object
 * MuPDF loads and the /BaseFont name. The walk goes down through form XObjects, whose resources
 * may name further fonts. The lookups afterwards read only these tables; the dictionaries they
 * hand out are borrowed.
 */
#include "platform/pdf/glyphs/PageFontNames.h"

#include <algorithm>

namespace platform::detail {

namespace {
// Bounds the recursion for nested forms whose resources are direct objects, which the visited list
// cannot recognise.
constexpr int kMaxDepth = 12;
}

PageFontNames::PageFontNames(pdf_document *doc, pdf_page *page) : doc(doc)
{
    pdf_obj *resources = nullptr;
    mu::guard([&](fz_context *ctx) { resources = pdf_page_resources(ctx, page); });
    collect(resources, 0);
}

void PageFontNames::collect(pdf_obj *resources, int depth)
{
    fz_context *ctx = mu::context();
    if (!pdf_is_dict(ctx, resources) || depth > kMaxDepth)
        return;
    const int number = pdf_to_num(ctx, resources);
    // Only indirect objects have a number above zero. Remembering it keeps resources shared by
    // several forms from being read twice, and ends a cycle of forms that refer to each other.
    if (number > 0) {
        if (std::find(visited.begin(), visited.end(), number) != visited.end())
            return;
        visited.push_back(number);
    }
    pdf_obj *fonts = pdf_dict_get(ctx, resources, PDF_NAME(Font));
    for (int i = 0, n = pdf_dict_len(ctx, fonts); i < n; ++i) {
        pdf_obj *font = pdf_dict_get_val(ctx, fonts, i);
        const QString baseFont =
            QString::fromLatin1(pdf_to_name(ctx, pdf_dict_get(ctx, font, PDF_NAME(BaseFont))));
        if (!baseFont.isEmpty()) {
            // Names are kept before the font is loaded, so a font that fails to load can still be
            // found by name. emplace keeps the first dictionary when a name occurs again.
            names.push_back(baseFont);
            byName.emplace(baseFont, font);
        }
        pdf_font_desc *desc = nullptr;
        try {
            mu::guard([&](fz_context *c) { desc = pdf_load_font(c, doc, resources, font); });
        } catch (const PdfError &) {
            continue; // a font MuPDF cannot load shows no text either
        }
        if (desc && desc->font)
            byFont.emplace(desc->font, Loaded{baseFont, Source{font, resources}});
        // Gives back the reference taken by pdf_load_font; the font's address stays behind purely
        // as a map key.
        pdf_drop_font(ctx, desc);
    }
    pdf_obj *xobjects = pdf_dict_get(ctx, resources, PDF_NAME(XObject));
    for (int i = 0, n = pdf_dict_len(ctx, xobjects); i < n; ++i) {
        pdf_obj *xobject = pdf_dict_get_val(ctx, xobjects, i);
        // A form without resources of its own gives no dictionary here, and collect returns at
        // once.
        if (pdf_name_eq(ctx, pdf_dict_get(ctx, xobject, PDF_NAME(Subtype)), PDF_NAME(Form)))
            collect(pdf_dict_get(ctx, xobject, PDF_NAME(Resources)), depth + 1);
    }
}

QString PageFontNames::fullName(fz_font *font, const char *shortName) const
{
    if (auto it = byFont.find(font); it != byFont.end() && !it->second.baseFont.isEmpty())
        return it->second.baseFont;
    const QString name = QString::fromLatin1(shortName);
    // Exact names go first over the whole list: with "Arial-Bold" listed before "Arial", a search
    // by beginning alone would answer "Arial-Bold" for "Arial".
    for (const QString &candidate : names) {
        if (candidate == name)
            return candidate;
    }
    for (const QString &candidate : names) {
        // Each string starts with the empty one, so an empty short name would otherwise match the
        // first font.
        if (!name.isEmpty() && candidate.startsWith(name))
            return candidate;
    }
    return name;
}

pdf_obj *PageFontNames::dictionaryNamed(const QString &baseFont) const
{
    auto it = byName.find(baseFont);
    return it != byName.end() ? it->second : nullptr;
}

PageFontNames::Source PageFontNames::sourceOf(const fz_font *font) const
{
    auto it = byFont.find(font);
    return it != byFont.end() ? it->second.source : Source{};
}

} // namespace platform::detail
