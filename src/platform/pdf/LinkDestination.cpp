#include "platform/pdf/LinkDestination.h"

#include "platform/pdf/DocumentData.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace platform::detail {

namespace {

// A coordinate of the destination array; unset when null, missing or not a finite number.
std::optional<double> coordinate(fz_context *ctx, pdf_obj *array, int index)
{
    pdf_obj *value = pdf_array_get(ctx, array, index);
    if (!pdf_is_number(ctx, value))
        return std::nullopt;
    const double number = pdf_to_real(ctx, value);
    if (!std::isfinite(number))
        return std::nullopt;
    return number;
}

// Low before high where the destination gives both.
void order(std::optional<double> &low, std::optional<double> &high)
{
    if (low && high && *low > *high)
        std::swap(low, high);
}

// The area the destination array's view names. Fit and FitB, and views no reader knows, show the
// whole page; the bounding-box fits take the page for its contents' box. Plain C.
void readView(fz_context *ctx, pdf_obj *array, PdfDestination &destination)
{
    const int page = destination.page;
    pdf_obj *type = pdf_array_get(ctx, array, 1);
    if (pdf_name_eq(ctx, type, PDF_NAME(XYZ))) {
        destination = PdfDestination::at(page, coordinate(ctx, array, 2), coordinate(ctx, array, 3));
    } else if (pdf_name_eq(ctx, type, PDF_NAME(FitH)) || pdf_name_eq(ctx, type, PDF_NAME(FitBH))) {
        destination = PdfDestination::wholePage(page);
        destination.top = destination.bottom = coordinate(ctx, array, 2);
    } else if (pdf_name_eq(ctx, type, PDF_NAME(FitV)) || pdf_name_eq(ctx, type, PDF_NAME(FitBV))) {
        destination = PdfDestination::wholePage(page);
        destination.left = destination.right = coordinate(ctx, array, 2);
    } else if (pdf_name_eq(ctx, type, PDF_NAME(FitR))) {
        destination.left = coordinate(ctx, array, 2);
        destination.bottom = coordinate(ctx, array, 3);
        destination.right = coordinate(ctx, array, 4);
        destination.top = coordinate(ctx, array, 5);
        order(destination.left, destination.right);
        order(destination.bottom, destination.top);
    } else {
        destination = PdfDestination::wholePage(page);
    }
}

} // namespace

std::optional<PdfDestination> readDestination(DocumentData &document, pdf_obj *dest)
{
    pdf_document *doc = document.doc.get();
    pdf_obj *page = nullptr;
    bool byNumber = false;
    int count = 0;
    bool found = false;
    PdfDestination destination;
    mu::guard([&](fz_context *ctx) {
        pdf_obj *array = resolvedDestination(ctx, doc, dest);
        if (!array)
            return;
        found = true;
        page = pdf_array_get(ctx, array, 0);
        // Some files name the page by its number rather than its object.
        byNumber = pdf_is_int(ctx, page);
        if (byNumber)
            destination.page = pdf_to_int(ctx, page);
        count = pdf_count_pages(ctx, doc);
        readView(ctx, array, destination);
    });
    if (!found)
        return std::nullopt;
    if (!byNumber)
        destination.page = document.pages.indexOf(doc, page);
    if (destination.page < 0 || destination.page >= count)
        return std::nullopt;
    return destination;
}

} // namespace platform::detail
