/*
 * Loads a page and answers questions about it: boxes, rotation, characters and a rendered image.
 * PageData::load() pairs the page with toMu and its inverse fromMu, which carry rectangles between
 * page space and MuPDF's space. characters() relies on that pair to report boxes in page space, so
 * setRotation() has to renew both.
 */
#include "platform/PdfPage.h"

#include "platform/PageData.h"
#include "platform/PageFontNames.h"

#include <cstring>

namespace platform {

namespace detail {

// After normalizing, top() is the smaller y, which in page space (y up) is the lower edge.
QRectF toQRect(fz_rect r)
{
    return QRectF(QPointF(r.x0, r.y0), QPointF(r.x1, r.y1)).normalized();
}

fz_rect toMuRect(const QRectF &r)
{
    const QRectF n = r.normalized();
    return fz_make_rect(float(n.left()), float(n.top()), float(n.right()), float(n.bottom()));
}

std::shared_ptr<PageData> PageData::load(std::shared_ptr<DocumentData> document, int index)
{
    auto data = std::make_shared<PageData>();
    data->document = std::move(document);
    data->index = index;
    pdf_document *doc = data->document->doc.get();
    int count = 0;
    mu::guard([&](fz_context *ctx) { count = pdf_count_pages(ctx, doc); });
    // Indexes start at 0. Checked before loading, so a bad index gives this message instead of one
    // from MuPDF.
    if (index < 0 || index >= count)
        throw PdfError("no page " + std::to_string(index));
    pdf_page *page = nullptr;
    mu::guard([&](fz_context *ctx) { page = pdf_load_page(ctx, doc, index); });
    data->page.reset(page);
    fz_matrix ctm = fz_identity;
    mu::guard([&](fz_context *ctx) { pdf_page_transform(ctx, page, nullptr, &ctm); });
    data->toMu = ctm;
    data->fromMu = fz_invert_matrix(ctm);
    return data;
}

QRectF PageData::toPageSpace(fz_rect muRect) const
{
    return toQRect(fz_transform_rect(muRect, fromMu));
}

// The result is the bounding box of the transformed corners, so a quarter turn swaps width and
// height.
fz_rect PageData::toMuSpace(const QRectF &pageRect) const
{
    return fz_transform_rect(toMuRect(pageRect), toMu);
}

} // namespace detail

PdfPage::PdfPage(std::shared_ptr<detail::PageData> data) : d(std::move(data)) {}

int PdfPage::index() const
{
    return d->index;
}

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
    // Reached only by a value outside the enumerators.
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
    // A missing entry leaves value null, which is not an array, so it ends here too.
    if (!pdf_is_array(ctx, value) || pdf_array_len(ctx, value) != 4)
        return {};
    return detail::toQRect(pdf_to_rect(ctx, value));
}

} // namespace

// Each box falls back to the next wider one: Trim, Bleed and Art to Crop, and Crop to Media. Boxes
// are clipped to Media, so a crop from x 600 to 700 on a 612-wide page becomes 600 to 612, and one
// wholly outside counts as missing.
QRectF PdfPage::box(PdfBox which) const
{
    pdf_obj *page = d->page->obj;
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
    // Only MediaBox and CropBox can be inherited from parent nodes in PDF; the other boxes are
    // read from the page alone.
    const QRectF other = readBox(page, boxName(which), false).intersected(media);
    return other.isEmpty() ? crop : other;
}

int PdfPage::rotation() const
{
    int rotate = 0;
    mu::guard([&](fz_context *ctx) {
        rotate = pdf_to_int(ctx, pdf_dict_get_inheritable(ctx, d->page->obj, PDF_NAME(Rotate)));
    });
    // The remainder keeps its sign, so -90 becomes 270 after the addition, and 450 becomes 90. The
    // division below rounds odd angles down to a quarter turn: 135 gives 90.
    rotate %= 360;
    if (rotate < 0)
        rotate += 360;
    return (rotate / 90) * 90;
}

void PdfPage::setRotation(int degrees)
{
    if (degrees % 90 != 0)
        throw PdfError("rotation must be a multiple of 90");
    const int normalized = ((degrees % 360) + 360) % 360;
    // Written to the page's own dictionary, where it overrides an inherited Rotate without
    // affecting other pages.
    mu::guard([&](fz_context *ctx) { pdf_dict_put_int(ctx, d->page->obj, PDF_NAME(Rotate), normalized); });
    // The page transform depends on Rotate; with the former matrices, later boxes would be
    // converted for the old orientation.
    fz_matrix ctm = fz_identity;
    mu::guard([&](fz_context *ctx) { pdf_page_transform(ctx, d->page.get(), nullptr, &ctm); });
    d->toMu = ctm;
    d->fromMu = fz_invert_matrix(ctm);
}

std::vector<PdfTextChar> PdfPage::characters() const
{
    fz_stext_options options{};
    mu::Owned<fz_stext_page> text;
    mu::guard(
        [&](fz_context *ctx) { text.reset(fz_new_stext_page_from_page(ctx, &d->page->super, &options)); });
    const detail::PageFontNames names(*d);
    fz_context *ctx = mu::context();
    std::vector<PdfTextChar> result;
    for (fz_stext_block *block = text->first_block; block; block = block->next) {
        // The block's content is a union, and u.t is valid for text blocks only.
        if (block->type != FZ_STEXT_BLOCK_TEXT)
            continue;
        for (fz_stext_line *line = block->u.t.first_line; line; line = line->next) {
            for (fz_stext_char *ch = line->first_char; ch; ch = ch->next) {
                PdfTextChar c;
                const char32_t code = char32_t(ch->c);
                c.text = QString::fromUcs4(&code, 1);
                // The quad may be slanted; its bounding rectangle is what gets converted to page
                // space.
                c.box = d->toPageSpace(fz_rect_from_quad(ch->quad));
                c.fontName = names.fullName(ch->font, fz_font_name(ctx, ch->font));
                c.fontSize = ch->size;
                // The colour is packed as 0xRRGGBB: 0xFF8000 gives red 1, green about 0.5 and blue
                // 0.
                c.red = float((ch->color >> 16) & 0xff) / 255.0f;
                c.green = float((ch->color >> 8) & 0xff) / 255.0f;
                c.blue = float(ch->color & 0xff) / 255.0f;
                result.push_back(std::move(c));
            }
        }
    }
    return result;
}

// At scale 1 a point becomes a pixel, so a page 612 points wide is 1224 pixels wide at scale 2.
// Without alpha, the pixmap has three bytes per pixel, matching Format_RGB888.
QImage PdfPage::render(double scale) const
{
    mu::Owned<fz_pixmap> pixmap;
    const fz_matrix ctm = fz_scale(float(scale), float(scale));
    mu::guard([&](fz_context *ctx) {
        pixmap.reset(fz_new_pixmap_from_page(ctx, &d->page->super, ctm, fz_device_rgb(ctx), 0));
    });
    fz_context *ctx = mu::context();
    const int width = fz_pixmap_width(ctx, pixmap.get());
    const int height = fz_pixmap_height(ctx, pixmap.get());
    const int stride = fz_pixmap_stride(ctx, pixmap.get());
    const unsigned char *samples = fz_pixmap_samples(ctx, pixmap.get());
    QImage image(width, height, QImage::Format_RGB888);
    // Copied row by row because the strides can differ: QImage pads rows to 4 bytes, so 5 pixels
    // take 16 bytes instead of 15. The image owns its copy and outlives the pixmap.
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), samples + qsizetype(y) * stride, size_t(width) * 3);
    return image;
}

} // namespace platform
