/*
 * Turns a page's link list into PdfLink values: bounds in page space, the URI, and for links
 * inside the document the target page and, where given, the point on it. Each internal link is
 * resolved through the document, which stays in use for the whole call.
 */
#include "platform/pdf/PageData.h"
#include "platform/pdf/PdfPage.h"

#include <cmath>

namespace platform {

std::vector<PdfLink> PdfPage::links() const
{
    const detail::UseDocument use(*d->document);
    std::vector<PdfLink> result;
    fz_link *first = nullptr;
    mu::guard([&](fz_context *ctx) { first = fz_load_links(ctx, &d->page->super); });
    fz_context *ctx = mu::context();
    try {
        for (fz_link *link = first; link; link = link->next) {
            PdfLink value;
            value.bounds = d->toPageSpace(link->rect);
            value.uri = QString::fromUtf8(link->uri);
            if (link->uri && !fz_is_external_link(ctx, link->uri)) {
                fz_location location{};
                // NaN marks a coordinate the destination may leave unset; unless both get a
                // number, targetPoint keeps its default.
                float x = NAN, y = NAN;
                mu::guard([&](fz_context *c) {
                    location = fz_resolve_link(c, &d->document->doc->super, link->uri, &x, &y);
                });
                // Resolving looked the target page up, with the page table's reference too many.
                if (location.page >= 0)
                    d->document->pages.releaseInnerLookup(d->document->doc.get(), location.page);
                if (location.page >= 0) {
                    value.targetPage = location.page;
                    if (!std::isnan(x) && !std::isnan(y)) {
                        // The point lies in the target page's space, so that page's own matrix
                        // must convert it, not this page's.
                        const auto target = detail::PageData::load(d->document, location.page);
                        const fz_point p = fz_transform_point_xy(x, y, target->fromMu);
                        value.targetPoint = QPointF(p.x, p.y);
                    }
                }
            }
            result.push_back(value);
        }
    } catch (...) {
        // The list is owned here, so a throw midway must free it before passing on.
        fz_drop_link(ctx, first);
        throw;
    }
    fz_drop_link(ctx, first);
    return result;
}

} // namespace platform
