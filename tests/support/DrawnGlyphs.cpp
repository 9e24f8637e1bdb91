#include "DrawnGlyphs.h"

#include "MupdfDocument.h"

#include "platform/pdf/mu/MuHandles.h"

#include <hb.h>

#include <cmath>
#include <memory>

namespace testsupport {

namespace {

using namespace platform;

struct GlyphDevice {
    fz_device super;
    std::vector<DrawnGlyph> *glyphs;
    fz_matrix fromMu; // MuPDF's page space (y down) to the PDF's (y up)
};

// Runs inside MuPDF: a throw would skip its unwinding, so the list only grows.
void fillText(fz_context *ctx, fz_device *device, const fz_text *text, fz_matrix ctm, fz_colorspace *,
              const float *, float, fz_color_params)
{
    auto *self = reinterpret_cast<GlyphDevice *>(device);
    for (const fz_text_span *span = text->head; span; span = span->next) {
        const fz_buffer *file = span->font->buffer;
        const QByteArray program = file ? QByteArray(reinterpret_cast<const char *>(file->data), qsizetype(file->len))
                                        : QByteArray();
        for (int i = 0; i < span->len; ++i) {
            const fz_text_item &item = span->items[i];
            const fz_point at = fz_transform_point(fz_transform_point(fz_make_point(item.x, item.y), ctm), self->fromMu);
            self->glyphs->push_back(DrawnGlyph{QString::fromUtf8(fz_font_name(ctx, span->font)), program, item.gid,
                                               item.ucs, QPointF(at.x, at.y)});
        }
    }
}

} // namespace

std::vector<DrawnGlyph> drawnGlyphs(const QByteArray &pdf, int page)
{
    const mu::Owned<pdf_document> document = openWithMupdf(pdf);
    std::vector<DrawnGlyph> glyphs;
    fz_page *loaded = nullptr;
    mu::guard([&](fz_context *ctx) { loaded = fz_load_page(ctx, &document->super, page); });
    fz_matrix toMu = fz_identity;
    mu::guard([&](fz_context *ctx) { pdf_page_transform(ctx, reinterpret_cast<pdf_page *>(loaded), nullptr, &toMu); });
    GlyphDevice *device = nullptr;
    try {
        mu::guard([&](fz_context *ctx) {
            device = fz_new_derived_device(ctx, GlyphDevice);
            device->super.fill_text = fillText;
            device->glyphs = &glyphs;
            device->fromMu = fz_invert_matrix(toMu);
            fz_run_page(ctx, loaded, &device->super, fz_identity, nullptr);
            fz_close_device(ctx, &device->super);
        });
    } catch (...) {
        fz_drop_device(mu::context(), &device->super);
        fz_drop_page(mu::context(), loaded);
        throw;
    }
    fz_drop_device(mu::context(), &device->super);
    fz_drop_page(mu::context(), loaded);
    return glyphs;
}

std::vector<DrawnGlyph> newGlyphs(const std::vector<DrawnGlyph> &before, const std::vector<DrawnGlyph> &after)
{
    std::vector<DrawnGlyph> added;
    for (const DrawnGlyph &glyph : after) {
        bool found = false;
        for (const DrawnGlyph &old : before) {
            found = found || (old.fontName == glyph.fontName && old.glyph == glyph.glyph &&
                              std::abs(old.origin.x() - glyph.origin.x()) < 0.01 &&
                              std::abs(old.origin.y() - glyph.origin.y()) < 0.01);
        }
        if (!found)
            added.push_back(glyph);
    }
    return added;
}

std::vector<int> harfBuzzGlyphs(const QByteArray &fontFile, const QString &text, bool rightToLeft)
{
    const std::unique_ptr<hb_blob_t, decltype(&hb_blob_destroy)> blob(
        hb_blob_create(fontFile.constData(), unsigned(fontFile.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr),
        hb_blob_destroy);
    const std::unique_ptr<hb_face_t, decltype(&hb_face_destroy)> face(hb_face_create(blob.get(), 0), hb_face_destroy);
    const std::unique_ptr<hb_font_t, decltype(&hb_font_destroy)> font(hb_font_create(face.get()), hb_font_destroy);
    const std::unique_ptr<hb_buffer_t, decltype(&hb_buffer_destroy)> buffer(hb_buffer_create(), hb_buffer_destroy);
    hb_buffer_add_utf16(buffer.get(), reinterpret_cast<const uint16_t *>(text.utf16()), int(text.size()), 0,
                        int(text.size()));
    hb_buffer_set_direction(buffer.get(), rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_guess_segment_properties(buffer.get());
    hb_shape(font.get(), buffer.get(), nullptr, 0);
    unsigned int count = 0;
    const hb_glyph_info_t *infos = hb_buffer_get_glyph_infos(buffer.get(), &count);
    std::vector<int> glyphs;
    for (unsigned int i = 0; i < count; ++i)
        glyphs.push_back(int(infos[i].codepoint));
    return glyphs;
}

int nominalGlyph(const QByteArray &fontFile, char32_t c)
{
    const std::unique_ptr<hb_blob_t, decltype(&hb_blob_destroy)> blob(
        hb_blob_create(fontFile.constData(), unsigned(fontFile.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr),
        hb_blob_destroy);
    const std::unique_ptr<hb_face_t, decltype(&hb_face_destroy)> face(hb_face_create(blob.get(), 0), hb_face_destroy);
    const std::unique_ptr<hb_font_t, decltype(&hb_font_destroy)> font(hb_font_create(face.get()), hb_font_destroy);
    hb_codepoint_t glyph = 0;
    return hb_font_get_nominal_glyph(font.get(), c, &glyph) ? int(glyph) : 0;
}

} // namespace testsupport
