#include "platform/pdf/revisions/AppearancePainting.h"

namespace platform::detail {

namespace {

// MuPDF calls into the device from its interpreter and may unwind through it: plain data only,
// its clip stack in MuPDF's memory.
struct PaintDevice {
    fz_device super;
    fz_cookie *cookie;
    fz_rect *clips; // each the one below it narrowed
    int clipCount;
    int clipCapacity;
    int inMask; // marks made while a soft mask is drawn only shape the mask
    int painted;
};

PaintDevice *paintDevice(fz_device *dev)
{
    return reinterpret_cast<PaintDevice *>(dev);
}

fz_rect clipped(const PaintDevice *dev, fz_rect area)
{
    return dev->clipCount > 0 ? fz_intersect_rect(area, dev->clips[dev->clipCount - 1]) : area;
}

// A mark over area: once one lands inside the clip the answer is known, so the run stops.
void mark(PaintDevice *dev, fz_rect area)
{
    if (dev->inMask > 0 || fz_is_empty_rect(clipped(dev, area)))
        return;
    dev->painted = 1;
    dev->cookie->abort = 1;
}

void pushClip(fz_context *ctx, PaintDevice *dev, fz_rect area)
{
    if (dev->clipCount == dev->clipCapacity) {
        const int capacity = dev->clipCapacity > 0 ? dev->clipCapacity * 2 : 16;
        dev->clips = static_cast<fz_rect *>(fz_realloc(ctx, dev->clips, sizeof(fz_rect) * size_t(capacity)));
        dev->clipCapacity = capacity;
    }
    dev->clips[dev->clipCount] = clipped(dev, area);
    ++dev->clipCount;
}

void fillPath(fz_context *ctx, fz_device *dev, const fz_path *path, int, fz_matrix ctm, fz_colorspace *,
              const float *, float, fz_color_params)
{
    mark(paintDevice(dev), fz_bound_path(ctx, path, nullptr, ctm));
}

void strokePath(fz_context *ctx, fz_device *dev, const fz_path *path, const fz_stroke_state *stroke,
                fz_matrix ctm, fz_colorspace *, const float *, float, fz_color_params)
{
    mark(paintDevice(dev), fz_bound_path(ctx, path, stroke, ctm));
}

void clipPath(fz_context *ctx, fz_device *dev, const fz_path *path, int, fz_matrix ctm, fz_rect)
{
    pushClip(ctx, paintDevice(dev), fz_bound_path(ctx, path, nullptr, ctm));
}

void clipStrokePath(fz_context *ctx, fz_device *dev, const fz_path *path, const fz_stroke_state *stroke,
                    fz_matrix ctm, fz_rect)
{
    pushClip(ctx, paintDevice(dev), fz_bound_path(ctx, path, stroke, ctm));
}

// MuPDF keeps the box of a glyph it measured empty as one a ten-millionth of an em across.
constexpr float kEmptyGlyphBox = 1e-6f;

// A glyph that leaves no ink: its outline read and found empty (a space). A glyph MuPDF cannot
// outline (a Type 3 glyph, a bitmap) is taken to leave some.
bool leavesNoInk(fz_context *ctx, fz_font *font, int gid)
{
    const fz_rect box = fz_bound_glyph(ctx, font, gid, fz_identity);
    if (box.x1 - box.x0 > kEmptyGlyphBox || box.y1 - box.y0 > kEmptyGlyphBox)
        return false;
    fz_path *outline = fz_outline_glyph(ctx, font, gid, fz_identity);
    if (!outline)
        return false;
    const int empty = fz_is_empty_rect(fz_bound_path(ctx, outline, nullptr, fz_identity));
    fz_drop_path(ctx, outline);
    return empty;
}

// Text marks where its glyphs leave ink, each glyph's box padded as MuPDF bounds text.
void markText(fz_context *ctx, PaintDevice *dev, const fz_text *text, const fz_stroke_state *stroke,
              fz_matrix ctm)
{
    for (const fz_text_span *span = text->head; span && !dev->painted; span = span->next) {
        for (int i = 0; i < span->len && !dev->painted; ++i) {
            const fz_text_item &item = span->items[i];
            if (item.gid < 0 || leavesNoInk(ctx, span->font, item.gid))
                continue;
            fz_matrix trm = span->trm;
            trm.e = item.x;
            trm.f = item.y;
            fz_rect glyph = fz_transform_rect(fz_bound_glyph(ctx, span->font, item.gid, trm), ctm);
            if (stroke)
                glyph = fz_adjust_rect_for_stroke(ctx, glyph, stroke, ctm);
            mark(dev, fz_expand_rect(glyph, 1));
        }
    }
}

void fillText(fz_context *ctx, fz_device *dev, const fz_text *text, fz_matrix ctm, fz_colorspace *,
              const float *, float, fz_color_params)
{
    markText(ctx, paintDevice(dev), text, nullptr, ctm);
}

void strokeText(fz_context *ctx, fz_device *dev, const fz_text *text, const fz_stroke_state *stroke,
                fz_matrix ctm, fz_colorspace *, const float *, float, fz_color_params)
{
    markText(ctx, paintDevice(dev), text, stroke, ctm);
}

void clipText(fz_context *ctx, fz_device *dev, const fz_text *text, fz_matrix ctm, fz_rect)
{
    pushClip(ctx, paintDevice(dev), fz_bound_text(ctx, text, nullptr, ctm));
}

void clipStrokeText(fz_context *ctx, fz_device *dev, const fz_text *text, const fz_stroke_state *stroke,
                    fz_matrix ctm, fz_rect)
{
    pushClip(ctx, paintDevice(dev), fz_bound_text(ctx, text, stroke, ctm));
}

void fillShade(fz_context *ctx, fz_device *dev, fz_shade *shade, fz_matrix ctm, float, fz_color_params)
{
    mark(paintDevice(dev), fz_bound_shade(ctx, shade, ctm));
}

void fillImage(fz_context *, fz_device *dev, fz_image *, fz_matrix ctm, float, fz_color_params)
{
    mark(paintDevice(dev), fz_transform_rect(fz_unit_rect, ctm));
}

void fillImageMask(fz_context *, fz_device *dev, fz_image *, fz_matrix ctm, fz_colorspace *, const float *,
                   float, fz_color_params)
{
    mark(paintDevice(dev), fz_transform_rect(fz_unit_rect, ctm));
}

void clipImageMask(fz_context *ctx, fz_device *dev, fz_image *, fz_matrix ctm, fz_rect)
{
    pushClip(ctx, paintDevice(dev), fz_transform_rect(fz_unit_rect, ctm));
}

void popClip(fz_context *, fz_device *dev)
{
    PaintDevice *paint = paintDevice(dev);
    if (paint->clipCount > 0)
        --paint->clipCount;
}

// A soft mask: drawn over its area, then what it masks is drawn through it until its clip is
// popped.
void beginMask(fz_context *ctx, fz_device *dev, fz_rect area, int, fz_colorspace *, const float *,
               fz_color_params)
{
    PaintDevice *paint = paintDevice(dev);
    pushClip(ctx, paint, area);
    ++paint->inMask;
}

void endMask(fz_context *, fz_device *dev)
{
    PaintDevice *paint = paintDevice(dev);
    if (paint->inMask > 0)
        --paint->inMask;
}

void beginGroup(fz_context *ctx, fz_device *dev, fz_rect area, fz_colorspace *, int, int, int, float)
{
    pushClip(ctx, paintDevice(dev), area);
}

void endGroup(fz_context *ctx, fz_device *dev)
{
    popClip(ctx, dev);
}

// A pattern's tile repeated over its area: taken to paint there, whatever the tile holds.
int beginTile(fz_context *, fz_device *dev, fz_rect area, fz_rect, float, float, fz_matrix ctm, int)
{
    PaintDevice *paint = paintDevice(dev);
    mark(paint, fz_transform_rect(area, ctm));
    ++paint->inMask;
    return 0;
}

void endTile(fz_context *, fz_device *dev)
{
    endMask(nullptr, dev);
}

void dropDevice(fz_context *ctx, fz_device *dev)
{
    fz_free(ctx, paintDevice(dev)->clips);
}

fz_device *newPaintDevice(fz_context *ctx, fz_cookie *cookie)
{
    PaintDevice *dev = fz_new_derived_device(ctx, PaintDevice);
    dev->super.drop_device = dropDevice;
    dev->super.fill_path = fillPath;
    dev->super.stroke_path = strokePath;
    dev->super.clip_path = clipPath;
    dev->super.clip_stroke_path = clipStrokePath;
    dev->super.fill_text = fillText;
    dev->super.stroke_text = strokeText;
    dev->super.clip_text = clipText;
    dev->super.clip_stroke_text = clipStrokeText;
    dev->super.fill_shade = fillShade;
    dev->super.fill_image = fillImage;
    dev->super.fill_image_mask = fillImageMask;
    dev->super.clip_image_mask = clipImageMask;
    dev->super.pop_clip = popClip;
    dev->super.begin_mask = beginMask;
    dev->super.end_mask = endMask;
    dev->super.begin_group = beginGroup;
    dev->super.end_group = endGroup;
    dev->super.begin_tile = beginTile;
    dev->super.end_tile = endTile;
    dev->cookie = cookie;
    return &dev->super;
}

enum class Reading { paintsNothing, paints, unread };

// The appearance run as MuPDF runs an annotation's: its form drawn by the run processor for one
// usage ("View" or "Print"). Holds no C++ object of its own: MuPDF unwinds through it.
Reading runFor(fz_context *ctx, pdf_obj *appearance, const char *usage)
{
    fz_cookie cookie = {};
    fz_device *dev = nullptr;
    pdf_processor *run = nullptr;
    int closed = 0;
    int failed = 0;
    int painted = 0;
    fz_var(dev);
    fz_var(run);
    fz_var(closed);
    fz_var(painted);
    fz_try(ctx)
    {
        dev = newPaintDevice(ctx, &cookie);
        run = pdf_new_run_processor(ctx, dev, fz_identity, usage, nullptr, nullptr, &cookie);
        run->op_q(ctx, run);
        run->op_Do_form(ctx, run, nullptr, appearance, nullptr);
        run->op_Q(ctx, run);
        pdf_close_processor(ctx, run);
        closed = 1;
        fz_close_device(ctx, dev);
    }
    fz_always(ctx)
    {
        if (run && !closed)
            run->close_processor = nullptr; // a run cut short is dropped as it is
        pdf_drop_processor(ctx, run);
        painted = dev ? paintDevice(dev)->painted : 0;
        fz_drop_device(ctx, dev);
    }
    fz_catch(ctx)
    {
        failed = 1;
    }
    if (painted)
        return Reading::paints;
    if (failed || cookie.errors > 0 || cookie.incomplete > 0)
        return Reading::unread;
    return Reading::paintsNothing;
}

} // namespace

bool AppearancePainting::paints(fz_context *ctx, pdf_obj *appearance)
{
    for (const char *usage : {"View", "Print"}) {
        if (runFor(ctx, appearance, usage) != Reading::paintsNothing)
            return true;
    }
    return false;
}

} // namespace platform::detail
