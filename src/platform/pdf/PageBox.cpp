/*
 * Reads a page's boxes and turn straight from its dictionary entries. pageBox narrows in steps,
 * media first, then crop, then the box asked for, and a step that comes out empty takes the result
 * of the step before. pageDisplaySize joins that box with pageRotation, so it costs only
 * dictionary lookups.
 */
#include "platform/pdf/PageBox.h"

#include "platform/pdf/PageData.h"
#include "platform/pdf/PageRotation.h"

namespace platform::detail {

namespace {

pdf_obj *boxName(PdfBox which)
{
    switch (which) {
    case PdfBox::Media:
        return PDF_NAME(MediaBox);
    case PdfBox::Crop:
        return PDF_NAME(CropBox);
    case PdfBox::Bleed:
        return PDF_NAME(BleedBox);
    case PdfBox::Trim:
        return PDF_NAME(TrimBox);
    case PdfBox::Art:
        return PDF_NAME(ArtBox);
    }
    return PDF_NAME(MediaBox);
}

// A box entry of the page, or an empty rect when it is absent or not a rectangle.
QRectF readBox(pdf_obj *page, pdf_obj *name, bool inheritable)
{
    fz_context *ctx = mu::context();
    pdf_obj *value = nullptr;
    mu::guard([&](fz_context *c) {
        value = inheritable ? pdf_dict_get_inheritable(c, page, name) : pdf_dict_get(c, page, name);
    });
    // An absent entry is null, which MuPDF does not count as an array, so it ends here too.
    if (!pdf_is_array(ctx, value) || pdf_array_len(ctx, value) != 4)
        return {};
    return toQRect(pdf_to_rect(ctx, value));
}

} // namespace

QRectF pageBox(pdf_obj *page, PdfBox which)
{
    QRectF media = readBox(page, PDF_NAME(MediaBox), true);
    if (media.isEmpty())
        media = QRectF(0, 0, 612, 792); // US Letter, as readers assume for a missing box
    if (which == PdfBox::Media)
        return media;
    QRectF crop = readBox(page, PDF_NAME(CropBox), true).intersected(media);
    if (crop.isEmpty())
        crop = media;
    if (which == PdfBox::Crop)
        return crop;
    // PDF lets only the media and crop boxes inherit. The clip is to media, not crop: with media 0
    // 0 612 792 and crop 10 10 600 780, a trim box 0 0 700 792 gives 0 0 612 792, larger than the
    // crop.
    const QRectF other = readBox(page, boxName(which), false).intersected(media);
    return other.isEmpty() ? crop : other;
}

int pageRotation(pdf_obj *page)
{
    int rotate = 0;
    mu::guard([&](fz_context *ctx) {
        rotate = pdf_to_int(ctx, pdf_dict_get_inheritable(ctx, page, PDF_NAME(Rotate)));
    });
    return shownRotation(rotate);
}

QSizeF pageDisplaySize(pdf_obj *page, PdfBox which)
{
    return turnedSize(pageBox(page, which).size(), pageRotation(page));
}

} // namespace platform::detail
