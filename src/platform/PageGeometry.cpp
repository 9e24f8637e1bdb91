#include "platform/PageGeometry.h"

#include "platform/PageData.h"
#include "platform/PdfPage.h"

namespace platform {

PageGeometry PageGeometry::of(const PdfPage &page)
{
    const mu::Lock lock;
    detail::PageData &data = page.data();
    fz_rect bound{};
    mu::guard([&](fz_context *ctx) { bound = fz_bound_page(ctx, &data.page->super); });
    const fz_matrix m = data.toMu;
    PageGeometry geometry;
    geometry.size = QSizeF(double(bound.x1) - bound.x0, double(bound.y1) - bound.y0);
    geometry.toDisplay = QTransform(m.a, m.b, m.c, m.d, double(m.e) - bound.x0, double(m.f) - bound.y0);
    geometry.fromDisplay = geometry.toDisplay.inverted();
    return geometry;
}

} // namespace platform
