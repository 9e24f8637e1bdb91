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

// While the page table is loaded, MuPDF before 1.22 returns a new reference from
// pdf_lookup_page_obj instead of a borrowed one; left alone, it keeps each page object (and all
// it points to) alive after the document has gone.
constexpr bool kLookupHandsOutAReference = FZ_VERSION_MAJOR == 1 && FZ_VERSION_MINOR < 22;

// MuPDF's page number → object table, loaded for a walk over every page: without it each lookup
// walks the page tree from the root. Loads nest; the table goes when the last holder lets go.
class PageTable {
public:
    explicit PageTable(pdf_document *doc) : doc(doc)
    {
        mu::guard([&](fz_context *ctx) { pdf_load_page_tree(ctx, doc); });
    }
    ~PageTable() { pdf_drop_page_tree(mu::context(), doc); }
    PageTable(const PageTable &) = delete;
    PageTable &operator=(const PageTable &) = delete;

private:
    pdf_document *doc;
};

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
    const detail::UseDocument use(document.data());
    pdf_document *doc = document.data().doc.get();
    int count = 0;
    mu::guard([&](fz_context *ctx) { count = pdf_count_pages(ctx, doc); });
    const PageTable table(doc);
    std::vector<PageGeometry> all;
    all.reserve(size_t(count));
    // The same transform as a loaded page's (pdf_page_transform runs on the page object too).
    for (int i = 0; i < count; ++i) {
        fz_rect box{};
        fz_matrix ctm = fz_identity;
        mu::Owned<pdf_obj> held;
        mu::guard([&](fz_context *ctx) {
            pdf_obj *page = pdf_lookup_page_obj(ctx, doc, i);
            if constexpr (kLookupHandsOutAReference)
                held.reset(page);
            pdf_page_obj_transform(ctx, page, &box, &ctm);
        });
        all.push_back(geometry(fz_transform_rect(box, ctm), ctm));
    }
    return all;
}

} // namespace platform
