/*
 * Works out a page's display size and the transforms between page space and a display space that
 * starts at (0, 0). of() uses a page that is already loaded, ofAll() reads the page objects
 * without loading pages, and both finish in geometry().
 */
#include "platform/PageGeometry.h"

#include "platform/PageData.h"
#include "platform/PdfDocument.h"
#include "platform/PdfPage.h"

namespace platform {

namespace {

PageGeometry geometry(fz_rect bound, fz_matrix m)
{
    PageGeometry result;
    result.size = QSizeF(double(bound.x1) - bound.x0, double(bound.y1) - bound.y0);
    // Shifts the bound's corner to the origin: with x0 = 10 and m.e = 30, page x 0 is displayed at
    // 20.
    result.toDisplay = QTransform(m.a, m.b, m.c, m.d, double(m.e) - bound.x0, double(m.f) - bound.y0);
    result.fromDisplay = result.toDisplay.inverted();
    return result;
}

} // namespace

PageGeometry PageGeometry::of(const PdfPage &page)
{
    const mu::Lock lock;
    detail::PageData &data = page.data();
    fz_rect bound{};
    mu::guard([&](fz_context *ctx) { bound = fz_bound_page(ctx, &data.page->super); });
    return geometry(bound, data.toMu);
}

std::vector<PageGeometry> PageGeometry::ofAll(const PdfDocument &document)
{
    const mu::Lock lock;
    pdf_document *doc = document.data().doc.get();
    std::vector<PageGeometry> all;
    int count = 0;
    mu::guard([&](fz_context *ctx) {
        count = pdf_count_pages(ctx, doc);
        // Gives the lookups below a ready page list, instead of a walk through the tree for each
        // page.
        pdf_load_page_tree(ctx, doc);
    });
    all.reserve(size_t(count));
    // The same transform as a loaded page's (pdf_page_transform runs on the page object too).
    try {
        for (int i = 0; i < count; ++i) {
            fz_rect box{};
            fz_matrix ctm = fz_identity;
            mu::guard([&](fz_context *ctx) {
                pdf_page_obj_transform(ctx, pdf_lookup_page_obj(ctx, doc, i), &box, &ctm);
            });
            all.push_back(geometry(fz_transform_rect(box, ctm), ctm));
        }
    } catch (...) {
        // The list has to be dropped on this path too, or it would stay attached to the document.
        mu::guard([&](fz_context *ctx) { pdf_drop_page_tree(ctx, doc); });
        throw;
    }
    mu::guard([&](fz_context *ctx) { pdf_drop_page_tree(ctx, doc); });
    return all;
}

} // namespace platform
