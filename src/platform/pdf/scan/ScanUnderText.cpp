/*
 * Gathers evidence while a page runs and judges it afterwards. noteImage keeps a reference to the
 * image covering the largest area, and noteText adds up glyph counts, sizes and bounds. isScan
 * weighs these totals. pixels asks it first, then derives a decoding size from the median text
 * size and returns the image in grey with its matrix to device space. Both answer from what was
 * noted so far, so they belong after the run.
 */
#include "platform/pdf/scan/ScanUnderText.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::detail {

namespace {

float areaOf(fz_rect r)
{
    return fz_is_empty_rect(r) ? 0 : (r.x1 - r.x0) * (r.y1 - r.y0);
}

} // namespace

ScanUnderText::~ScanUnderText()
{
    if (m_image)
        fz_drop_image(mu::context(), m_image);
}

void ScanUnderText::noteImage(fz_context *ctx, fz_image *image, fz_matrix ctm)
{
    // The area is that of the bounding box, so a rotated image counts for more than it covers.
    const float area = areaOf(fz_transform_rect(fz_unit_rect, ctm));
    if (area <= m_area)
        return;
    fz_drop_image(ctx, m_image);
    m_image = fz_keep_image(ctx, image);
    m_ctm = ctm;
    m_area = area;
}

void ScanUnderText::noteText(fz_context *ctx, const fz_text *text, fz_matrix ctm, bool invisible)
{
    std::size_t glyphs = 0;
    for (const fz_text_span *span = text->head; span; span = span->next) {
        const std::size_t count = std::size_t(std::max(span->len, 0));
        glyphs += count;
        // The expansion is the root of the determinant's magnitude, so rotation leaves it alone:
        // size 10 under a scale of 2 notes 20.
        if (invisible && count > 0)
            m_sizes.emplace_back(fz_matrix_expansion(fz_concat(span->trm, ctm)), count);
    }
    (invisible ? m_invisible : m_visible) += glyphs;
    if (invisible && glyphs > 0)
        m_invisibleBounds = fz_union_rect(m_invisibleBounds, fz_bound_text(ctx, text, nullptr, ctm));
}

bool ScanUnderText::isScan() const
{
    // 95 invisible glyphs beside 5 visible pass, 80 beside 20 do not. Zero is tested apart, as 0 <
    // 0 would let a page without text through.
    if (!m_image || m_invisible == 0 || double(m_invisible) < kInvisibleShare * double(m_invisible + m_visible))
        return false;
    const fz_rect image = fz_transform_rect(fz_unit_rect, m_ctm);
    return areaOf(fz_intersect_rect(image, m_invisibleBounds)) >= kOnImage * areaOf(m_invisibleBounds);
}

std::optional<ScanUnderText::Pixels> ScanUnderText::pixels() const
{
    if (!isScan())
        return std::nullopt;
    // The text's size: the median of its glyphs'.
    std::vector<std::pair<float, std::size_t>> sizes = m_sizes;
    std::sort(sizes.begin(), sizes.end());
    std::size_t seen = 0;
    double em = 0;
    for (const auto &[size, count] : sizes) {
        seen += count;
        em = size;
        // Counts weigh the sizes: with 3 glyphs of 8, 5 of 10 and 2 of 30, seen reaches 8 of 10 at
        // size 10.
        if (2 * seen >= m_invisible)
            break;
    }
    if (em <= 0)
        return std::nullopt;
    // The image's size on the page, each way, sets the pixels asked for; MuPDF decodes at the
    // nearest power of two finer or as fine as the image is.
    const double across = std::hypot(m_ctm.a, m_ctm.b), down = std::hypot(m_ctm.c, m_ctm.d);
    // An image 600 across under text of size 10 asks for 600 * 14 / 10 = 840 pixels.
    int width = std::max(1, int(std::ceil(across * kPixelsPerEm / em)));
    int height = std::max(1, int(std::ceil(down * kPixelsPerEm / em)));
    fz_pixmap *decoded = nullptr;
    fz_pixmap *grey = nullptr;
    bool coverage = false; // an image mask: how much each pixel paints
    // fz_try rests on setjmp: without fz_var, locals changed inside it may be stale after a throw.
    fz_var(decoded);
    fz_var(grey);
    fz_var(coverage);
    fz_context *ctx = mu::context();
    fz_try(ctx)
    {
        fz_matrix ctm = fz_scale(float(width), float(height));
        decoded = fz_get_pixmap_from_image(ctx, m_image, nullptr, &ctm, &width, &height);
        coverage = decoded->colorspace == nullptr;
        // The copy below takes one byte a pixel, so grey with alpha (n of 2) is converted too.
        if (coverage || (decoded->n == 1 && fz_colorspace_is_gray(ctx, decoded->colorspace)))
            grey = fz_keep_pixmap(ctx, decoded);
        else
            grey = fz_convert_pixmap(ctx, decoded, fz_device_gray(ctx), nullptr, nullptr,
                                     fz_default_color_params, 0);
    }
    fz_always(ctx)
    {
        fz_drop_pixmap(ctx, decoded);
    }
    fz_catch(ctx)
    {
        fz_drop_pixmap(ctx, grey);
        mu::throwCaught(ctx);
    }
    // The decoder may return another size than asked for, so the matrix is scaled by the real one.
    const int w = grey->w, h = grey->h;
    QImage image(w, h, QImage::Format_Grayscale8);
    if (!image.isNull()) {
        for (int y = 0; y < h; ++y) {
            uchar *line = image.scanLine(y);
            std::memcpy(line, grey->samples + std::size_t(y) * std::size_t(grey->stride), std::size_t(w));
            // What a mask paints is ink on the paper.
            for (int x = 0; coverage && x < w; ++x)
                line[x] = uchar(255 - line[x]);
        }
    }
    // Dropped before the null check, so that both returns free it.
    fz_drop_pixmap(ctx, grey);
    if (image.isNull())
        return std::nullopt;
    // A pixel's place in the image's unit square, then on the page.
    return Pixels{std::move(image), fz_concat(fz_scale(1.0f / float(w), 1.0f / float(h)), m_ctm), em};
}

} // namespace platform::detail
