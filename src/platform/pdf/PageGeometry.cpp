#include "platform/pdf/PageGeometry.h"

#include "platform/pdf/MuHandles.h"
#include "platform/pdf/PageData.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"

namespace platform {

namespace {

PageGeometry geometry(fz_rect bound, fz_matrix m)
{
    PageGeometry result;
    result.size = QSizeF(double(bound.x1) - bound.x0, double(bound.y1) - bound.y0);
    result.toDisplay = QTransform(m.a, m.b, m.c, m.d, double(m.e) - bound.x0, double(m.f) - bound.y0);
    result.fromDisplay = result.toDisplay.inverted();
    return result;
}

} // namespace

PageGeometry PageGeometry::of(const PdfPage &page)
{
    detail::PageData &data = page.data();
    const detail::UseDocument use(*data.document);
    fz_rect bound{};
    mu::guard([&](fz_context *ctx) { bound = fz_bound_page(ctx, &data.page->super); });
    return geometry(bound, data.toMu);
}

std::vector<PageGeometry> PageGeometry::ofAll(const PdfDocument &document)
{
    const detail::DocumentData &data = document.data();
    {
        const std::lock_guard<std::mutex> held(data.knownLock);
        if (data.known.geometries)
            return *data.known.geometries;
    }
    const detail::UseDocument use(data);
    pdf_document *doc = document.data().doc.get();
    int count = 0;
    mu::guard([&](fz_context *ctx) { count = pdf_count_pages(ctx, doc); });
    std::vector<PageGeometry> all;
    all.reserve(size_t(count));
    // The same transform as a loaded page's (pdf_page_transform runs on the page object too).
    for (int i = 0; i < count; ++i) {
        fz_rect box{};
        fz_matrix ctm = fz_identity;
        pdf_obj *page = document.data().pages.lookup(doc, i);
        mu::guard([&](fz_context *ctx) { pdf_page_obj_transform(ctx, page, &box, &ctm); });
        all.push_back(geometry(fz_transform_rect(box, ctm), ctm));
    }
    const std::lock_guard<std::mutex> held(data.knownLock);
    data.known.geometries = all;
    return all;
}

} // namespace platform
