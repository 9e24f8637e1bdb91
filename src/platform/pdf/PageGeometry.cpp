/*
 * Derives each page's shown size and its two transforms from MuPDF's bounds and matrix. A loaded
 * page goes through of, while whole documents go through ofRun, which works from page objects.
 * ofAll keeps its result in the document's data under knownLock, and ofAllAtOnce looks there
 * before it takes the document's lock. These calls nest their holds on the document, so the hold
 * has to be re-entrant.
 */
#include "platform/pdf/PageGeometry.h"

#include "platform/pdf/PageData.h"
#include "platform/pdf/PageRotation.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"
#include "platform/pdf/mu/MuHandles.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

PageGeometry geometry(fz_rect bound, fz_matrix m)
{
    // Subtracting the bound's corner puts the shown page at the origin: a bound from (10, 20) to
    // (110, 220) gives size 100 × 200, and a point that m sends to (10, 20) lands on (0, 0).
    PageGeometry result;
    result.size = QSizeF(double(bound.x1) - bound.x0, double(bound.y1) - bound.y0);
    result.toDisplay = QTransform(m.a, m.b, m.c, m.d, double(m.e) - bound.x0, double(m.f) - bound.y0);
    result.fromDisplay = result.toDisplay.inverted();
    return result;
}

int countPages(const PdfDocument &document)
{
    int count = 0;
    mu::guard([&](fz_context *ctx) { count = pdf_count_pages(ctx, document.data().doc.get()); });
    return count;
}

// The same transform as a loaded page's (pdf_page_transform runs on the page object too).
PageGeometry geometryOf(const PdfDocument &document, int index)
{
    fz_rect box{};
    fz_matrix ctm = fz_identity;
    pdf_obj *page = document.data().pages.lookup(document.data().doc.get(), index);
    mu::guard([&](fz_context *ctx) { pdf_page_obj_transform(ctx, page, &box, &ctm); });
    return geometry(fz_transform_rect(box, ctm), ctm);
}

std::optional<std::vector<PageGeometry>> knownGeometries(const detail::DocumentData &data)
{
    // Returns a copy, so the list stays valid for the caller after the lock is released.
    const std::lock_guard<std::mutex> held(data.knownLock);
    return data.known.geometries;
}

} // namespace

int PageGeometry::rotation() const
{
    // Where the page's up points on screen (y down): up for 0, right for 90, left for 270.
    const QPointF up = toDisplay.map(QPointF(0, 1)) - toDisplay.map(QPointF(0, 0));
    // Taking the difference of two mapped points removed the translation. Upright, up is (0, -1)
    // and the angle 0; turned right it is (1, 0) and 90; turned left it is (-1, 0) and -90, which
    // shownRotation brings to 270.
    return shownRotation(int(std::lround(std::atan2(up.x(), -up.y()) * 180 / M_PI)));
}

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
    if (auto known = knownGeometries(data))
        return *known;
    // Held until the list is stored, so the page tree cannot change between reading and keeping
    // it. The document's lock comes first, knownLock second.
    const detail::UseDocument use(data);
    std::vector<PageGeometry> all = ofRun(document, 0, countPages(document)).pages;
    const std::lock_guard<std::mutex> held(data.knownLock);
    data.known.geometries = all;
    return all;
}

PageGeometry::Run PageGeometry::ofRun(const PdfDocument &document, int first, int count)
{
    const detail::UseDocument use(document.data());
    Run run;
    run.first = first;
    // Count and layout revision are read in the same hold as the pages, so all three describe one
    // state of the document.
    run.pageCount = countPages(document);
    run.layoutRevision = document.layoutRevision();
    // With 10 pages, first 8 and count 5 end at 10 and give pages 8 and 9. With first 12 the end
    // lies before the start: the reserve is held at 0 and the loop does not run.
    const int end = std::min(run.pageCount, first + count);
    run.pages.reserve(size_t(std::max(0, end - first)));
    for (int i = std::max(0, first); i < end; ++i)
        run.pages.push_back(geometryOf(document, i));
    return run;
}

std::optional<std::vector<PageGeometry>> PageGeometry::ofAllAtOnce(const PdfDocument &document)
{
    // Sizes read before need no lock (the document may be held by a write).
    if (auto known = knownGeometries(document.data()))
        return known;
    // Spans both the check and ofAll, so the answer still holds while the pages are read.
    const detail::UseDocument use(document.data());
    if (!document.readsEveryPageCheaply())
        return std::nullopt;
    return ofAll(document);
}

} // namespace platform
