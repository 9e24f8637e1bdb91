#include "platform/pdf/links/PdfPageLinks.h"

#include "platform/pdf/LinkDestination.h"
#include "platform/pdf/PageData.h"

#include <memory>

namespace platform {

namespace {

struct FreeMuString {
    void operator()(char *text) const { fz_free(mu::context(), text); }
};

// Where a link annotation that names no destination leads, as MuPDF reads its action: an address
// outside the document, or a page for a named action (first, last, next or previous page).
std::optional<PdfLink> readActionLink(const detail::PageData &page, pdf_obj *action, PdfLink link)
{
    pdf_document *doc = page.document->doc.get();
    char *text = nullptr;
    mu::guard([&](fz_context *ctx) { text = pdf_parse_link_action(ctx, doc, action, page.index); });
    const std::unique_ptr<char, FreeMuString> uri(text);
    if (!uri)
        return std::nullopt;
    int target = -1;
    int count = 0;
    bool external = false;
    mu::guard([&](fz_context *ctx) {
        external = fz_is_external_link(ctx, uri.get());
        if (!external) {
            target = pdf_parse_link_uri(ctx, uri.get()).loc.page;
            count = pdf_count_pages(ctx, doc);
        }
    });
    if (external) {
        link.uri = QString::fromUtf8(uri.get());
        return link;
    }
    if (target < 0 || target >= count)
        return std::nullopt;
    link.destination = PdfDestination::wholePage(target);
    return link;
}

// The link annotation annot as a link of page; nullopt for another kind of annotation, a link
// without an area or one that leads nowhere.
std::optional<PdfLink> readLink(const detail::PageData &page, pdf_obj *annot)
{
    bool isLink = false;
    fz_rect rect = fz_empty_rect;
    pdf_obj *goTo = nullptr;
    pdf_obj *action = nullptr;
    mu::guard([&](fz_context *ctx) {
        pdf_obj *area = pdf_dict_get(ctx, annot, PDF_NAME(Rect));
        isLink = pdf_name_eq(ctx, pdf_dict_get(ctx, annot, PDF_NAME(Subtype)), PDF_NAME(Link)) &&
                 pdf_array_len(ctx, area) == 4;
        if (!isLink)
            return;
        rect = pdf_to_rect(ctx, area);
        goTo = detail::linkGoTo(ctx, annot);
        if (!goTo)
            action = detail::linkAction(ctx, annot);
    });
    if (!isLink || fz_is_empty_rect(rect))
        return std::nullopt;
    // The annotation's /Rect is in the page's own space already.
    PdfLink link;
    link.bounds = detail::toQRect(rect);
    if (!goTo)
        return readActionLink(page, action, link);
    link.destination = detail::readDestination(*page.document, goTo);
    if (!link.destination)
        return std::nullopt;
    return link;
}

} // namespace

std::vector<PdfLink> links(const PdfPage &page)
{
    const detail::PageData *d = &page.data();
    const detail::UseDocument use(*d->document);
    pdf_obj *annots = nullptr;
    int count = 0;
    mu::guard([&](fz_context *ctx) {
        annots = pdf_dict_get(ctx, d->page->obj, PDF_NAME(Annots));
        count = pdf_array_len(ctx, annots);
    });
    std::vector<PdfLink> result;
    for (int i = 0; i < count; ++i) {
        try {
            pdf_obj *annot = nullptr;
            mu::guard([&](fz_context *ctx) { annot = pdf_array_get(ctx, annots, i); });
            if (std::optional<PdfLink> link = readLink(*d, annot))
                result.push_back(std::move(*link));
        } catch (const PdfError &) {
            // An annotation that cannot be read is no link, as MuPDF skips it too.
        }
    }
    return result;
}

} // namespace platform
