/*
 * Builds a MuPDF text page without the glyphs that later white boxes hide. A recording device
 * keeps the page's text calls, opaque white rectangles and open clips instead of passing text on,
 * because what covers a text is painted after it. Closing the device composes letters with their
 * accents, marks the glyphs of /ActualText spans and continuing characters, drops hidden glyphs
 * and replays the calls in order to the text device. Rulings and images are reported to their
 * collectors as they are met, glyph inks and scan text on closing. The device must therefore be
 * closed before the text page holds anything.
 */
#include "platform/pdf/glyphs/VisibleText.h"

#include "platform/pdf/glyphs/AccentComposition.h"
#include "platform/pdf/glyphs/ActualTextRun.h"
#include "platform/pdf/glyphs/PathRulings.h"
#include "platform/pdf/scan/ScanUnderText.h"

#include <cmath>
#include <new>
#include <string>
#include <vector>

namespace platform::detail {
namespace {

// The distance under which two coordinates count as equal, in path space for a closing point and
// in device space for the sides of a rectangle.
constexpr float kSame = 0.01f;

// An opaque white box and how many text calls came before it: it hides glyphs of those only.
struct Cover {
    fz_rect area;
    // Also the index of the first call the box cannot hide: with 3 here, calls 0, 1 and 2 lie
    // under it and call 3 is drawn on top.
    std::size_t textCallsBefore;
};

// One open clip. The area is of use only when rectangular is true; under any other clip a white
// box is not taken as a cover.
struct Clip {
    bool rectangular;
    fz_rect area;
};

enum class TextKind { Fill, Stroke, Clip, ClipStroke, Ignore };

// One text call, kept until the page has run: only then is it known what is painted over it.
struct TextCall {
    TextKind kind;
    // The text, stroke and colour space are references owned by the call: record takes them and
    // dropDevice gives them back. Whoever replaces the text has to drop the old reference and keep
    // the new one.
    fz_text *text;
    fz_stroke_state *stroke;
    fz_matrix ctm;
    fz_colorspace *colorspace;
    float color[FZ_MAX_COLORS];
    float alpha;
    fz_color_params params;
    fz_rect scissor;
};

// The calls [firstCall, endCall) of an /ActualText span, whose glyphs stand for its text.
struct ActualTextSpan {
    std::size_t firstCall;
    std::size_t endCall;
    std::u32string text;
};

struct Recording final : ActualTextSink {
    std::vector<TextCall> calls;
    // In painting order, so textCallsBefore never falls from one cover to the next. The early stop
    // in hidden and the look at the last cover in visiblePart rest on this.
    std::vector<Cover> covers;
    std::vector<Clip> clips;
    int nesting = 0; // inside groups, soft masks and tiles, where a fill need not hide what is below
    std::vector<ActualTextSpan> spans;
    AccentComposition accents; // letters and the spacing accents drawn over them

    void beginActualText(fz_context *ctx, const char *text) override
    {
        // fz_throw leaves by longjmp, which runs no destructors and would abandon a C++ exception
        // still being handled. The failure is only noted here and thrown once the try and catch
        // blocks are done.
        bool failed = false;
        try {
            // The span starts empty, with both ends at the next call to come; endActualText moves
            // the end behind the last call recorded by then.
            ActualTextSpan span{calls.size(), calls.size(), {}};
            for (const char *at = text; *at;) {
                int rune = 0;
                at += fz_chartorune(&rune, at);
                span.text.push_back(char32_t(rune));
            }
            spans.push_back(std::move(span));
        } catch (const std::bad_alloc &) {
            failed = true;
        }
        if (failed)
            fz_throw(ctx, FZ_ERROR_MEMORY, "out of memory");
    }

    void endActualText(fz_context *) override
    {
        if (!spans.empty())
            spans.back().endCall = calls.size();
    }
};

// The device MuPDF sees, with super first so that its pointer can be cast back. It owns the
// recording but only borrows the target. The collectors inks, rulings, actualTexts and scan may be
// null, and their users check for that.
struct VisibleTextDevice {
    fz_device super;
    fz_device *target;
    Recording *recording;
    GlyphInks *inks;
    PathRulings *rulings;
    ActualTextSpans *actualTexts;
    ScanUnderText *scan;
};

Recording &recordingOf(fz_device *dev)
{
    return *reinterpret_cast<VisibleTextDevice *>(dev)->recording;
}

// Appends without letting a C++ exception reach MuPDF's frames.
template <class T> void append(fz_context *ctx, std::vector<T> &list, const T &value)
{
    bool failed = false;
    try {
        list.push_back(value);
    } catch (const std::bad_alloc &) {
        failed = true;
    }
    if (failed)
        fz_throw(ctx, FZ_ERROR_MEMORY, "out of memory");
}

// The corners of a path made of one rectangle, in path space; false for any other path.
struct RectangleWalk {
    // Four corners, a fifth point for an outline that returns to its start by a line, and a sixth
    // that only shows there are too many.
    fz_point points[6];
    int count = 0;
    bool other = false;
};

void walkMove(fz_context *, void *arg, float x, float y)
{
    auto *walk = static_cast<RectangleWalk *>(arg);
    // A second move starts another subpath, so the path is more than one rectangle.
    if (walk->count > 0)
        walk->other = true;
    else
        walk->points[walk->count++] = fz_make_point(x, y);
}

void walkLine(fz_context *, void *arg, float x, float y)
{
    auto *walk = static_cast<RectangleWalk *>(arg);
    if (walk->count == 0 || walk->count >= 6)
        walk->other = true;
    else
        walk->points[walk->count++] = fz_make_point(x, y);
}

void walkCurve(fz_context *, void *arg, float, float, float, float, float, float)
{
    static_cast<RectangleWalk *>(arg)->other = true;
}

// Closing adds no point: an outline closed this way has four points, one closed by a drawn line
// has five. rectangleOf accepts both.
void walkClose(fz_context *, void *) {}

void walkRect(fz_context *, void *arg, float x0, float y0, float x1, float y1)
{
    auto *walk = static_cast<RectangleWalk *>(arg);
    if (walk->count > 0) {
        walk->other = true;
        return;
    }
    // The corners go round the rectangle, not across it, as the test of the sides in rectangleOf
    // expects.
    walk->points[0] = fz_make_point(x0, y0);
    walk->points[1] = fz_make_point(x1, y0);
    walk->points[2] = fz_make_point(x1, y1);
    walk->points[3] = fz_make_point(x0, y1);
    walk->count = 4;
}

bool near(float a, float b)
{
    return std::fabs(a - b) < kSame;
}

// The device-space rectangle that path fills when it is one axis-aligned rectangle under ctm.
bool rectangleOf(fz_context *ctx, const fz_path *path, fz_matrix ctm, fz_rect &area)
{
    // The null entries are special forms of curves, which MuPDF sends to the curve callback when
    // they have none of their own.
    static const fz_path_walker walker{walkMove, walkLine, walkCurve, walkClose,
                                       nullptr,  nullptr,  nullptr,   walkRect};
    RectangleWalk walk;
    fz_walk_path(ctx, path, &walker, &walk);
    if (walk.other)
        return false;
    // A path (0,0) (10,0) (10,5) (0,5) (0,0) comes down to its four corners here; a fifth point
    // elsewhere leaves the count at 5 and the path is refused.
    if (walk.count == 5 && near(walk.points[4].x, walk.points[0].x) &&
        near(walk.points[4].y, walk.points[0].y))
        walk.count = 4;
    if (walk.count != 4)
        return false;
    fz_point corners[4];
    // The sides are tested after the transform, so a rectangle turned by 90 degrees still passes
    // and one turned by 45 degrees does not.
    for (int i = 0; i < 4; ++i)
        corners[i] = fz_transform_point(walk.points[i], ctm);
    // Going round, every side runs along one axis and they take turns.
    for (int i = 0; i < 4; ++i) {
        const fz_point a = corners[i];
        const fz_point b = corners[(i + 1) % 4];
        const fz_point c = corners[(i + 2) % 4];
        const bool horizontal = near(a.y, b.y) && !near(a.x, b.x);
        const bool vertical = near(a.x, b.x) && !near(a.y, b.y);
        const bool nextHorizontal = near(b.y, c.y) && !near(b.x, c.x);
        // From (0,0) to (10,0) is horizontal and the next side, to (10,5), is not, so the first
        // corner passes. A side of no length is neither horizontal nor vertical and fails, as do
        // two sides in a row along the same axis.
        if (!(horizontal || vertical) || horizontal == nextHorizontal)
            return false;
    }
    area = fz_empty_rect;
    for (const fz_point &corner : corners)
        area = fz_include_point_in_rect(area, corner);
    return true;
}

// White is every component at full in grey and RGB, and no ink at all in CMYK. Other colour spaces
// are never taken for white, so a box painted in them hides nothing and a line drawn in them
// counts as showing.
bool isWhite(fz_context *ctx, fz_colorspace *colorspace, const float *color)
{
    if (!colorspace || !color)
        return false;
    const int n = fz_colorspace_n(ctx, colorspace);
    switch (fz_colorspace_type(ctx, colorspace)) {
    case FZ_COLORSPACE_GRAY:
    case FZ_COLORSPACE_RGB:
        for (int i = 0; i < n; ++i)
            if (color[i] < 1.0f)
                return false;
        return true;
    case FZ_COLORSPACE_CMYK:
        for (int i = 0; i < n; ++i)
            if (color[i] > 0.0f)
                return false;
        return true;
    default:
        return false;
    }
}

// Rulings: what is drawn in a colour that shows, noted for table detection.
bool shows(fz_context *ctx, fz_colorspace *colorspace, const float *color, float alpha)
{
    return alpha > 0.0f && !isWhite(ctx, colorspace, color);
}

void noteFilledRuling(fz_context *ctx, fz_device *dev, const fz_path *path, fz_matrix ctm,
                      fz_colorspace *colorspace, const float *color, float alpha)
{
    PathRulings *rulings = reinterpret_cast<VisibleTextDevice *>(dev)->rulings;
    if (rulings && shows(ctx, colorspace, color, alpha))
        rulings->noteFill(ctx, path, ctm);
}

void strokePath(fz_context *ctx, fz_device *dev, const fz_path *path, const fz_stroke_state *stroke,
                fz_matrix ctm, fz_colorspace *colorspace, const float *color, float alpha, fz_color_params)
{
    PathRulings *rulings = reinterpret_cast<VisibleTextDevice *>(dev)->rulings;
    if (rulings && shows(ctx, colorspace, color, alpha))
        rulings->noteStroke(ctx, path, stroke, ctm);
}

void fillPath(fz_context *ctx, fz_device *dev, const fz_path *path, int, fz_matrix ctm,
              fz_colorspace *colorspace, const float *color, float alpha, fz_color_params)
{
    // Comes before the returns below, which concern covers only: a coloured fill, or one inside a
    // group, can still be a ruling.
    noteFilledRuling(ctx, dev, path, ctm, colorspace, color, alpha);
    Recording &recording = recordingOf(dev);
    // Only a fully opaque white fill outside groups, masks and tiles is known to hide what lies
    // under it.
    if (recording.nesting > 0 || alpha < 1.0f || !isWhite(ctx, colorspace, color))
        return;
    fz_rect area;
    if (!rectangleOf(ctx, path, ctm, area))
        return;
    // The box hides only what the open clips let through: a box from 0 to 100 under a clip from 20
    // to 60 covers 20 to 60. Under a clip of another shape the painted part is not known, so no
    // cover is noted and the text stays.
    for (const Clip &clip : recording.clips) {
        if (!clip.rectangular)
            return;
        area = fz_intersect_rect(area, clip.area);
    }
    if (fz_is_empty_rect(area))
        return;
    append(ctx, recording.covers, Cover{area, recording.calls.size()});
}

// Each callback that opens a clip must push exactly one entry, whatever its shape, since popClip
// takes one away without knowing which kind it ends.
void pushClip(fz_context *ctx, fz_device *dev, bool rectangular, fz_rect area)
{
    append(ctx, recordingOf(dev).clips, Clip{rectangular, area});
}

void clipPath(fz_context *ctx, fz_device *dev, const fz_path *path, int, fz_matrix ctm, fz_rect scissor)
{
    fz_rect area;
    const bool rectangular = rectangleOf(ctx, path, ctm, area);
    pushClip(ctx, dev, rectangular, rectangular ? fz_intersect_rect(area, scissor) : scissor);
}

void clipStrokePath(fz_context *ctx, fz_device *dev, const fz_path *, const fz_stroke_state *, fz_matrix,
                    fz_rect scissor)
{
    pushClip(ctx, dev, false, scissor);
}

void clipImageMask(fz_context *ctx, fz_device *dev, fz_image *, fz_matrix, fz_rect scissor)
{
    pushClip(ctx, dev, false, scissor);
}

// An image is only reported to the scan collector. It never becomes a cover, so text painted
// before it is kept.
void fillImage(fz_context *ctx, fz_device *dev, fz_image *image, fz_matrix ctm, float, fz_color_params)
{
    if (ScanUnderText *scan = reinterpret_cast<VisibleTextDevice *>(dev)->scan)
        scan->noteImage(ctx, image, ctm);
}

// A bilevel scan paints its ink through its image as a mask.
void fillImageMask(fz_context *ctx, fz_device *dev, fz_image *image, fz_matrix ctm, fz_colorspace *, const float *,
                   float, fz_color_params)
{
    if (ScanUnderText *scan = reinterpret_cast<VisibleTextDevice *>(dev)->scan)
        scan->noteImage(ctx, image, ctm);
}

void popClip(fz_context *, fz_device *dev)
{
    Recording &recording = recordingOf(dev);
    // A pop without an open clip is ignored, as pop_back on an empty vector is undefined.
    if (!recording.clips.empty())
        recording.clips.pop_back();
}

void beginMask(fz_context *, fz_device *dev, fz_rect, int, fz_colorspace *, const float *, fz_color_params)
{
    ++recordingOf(dev).nesting;
}

// What follows a mask is drawn through it until its pop_clip.
void endMask(fz_context *ctx, fz_device *dev)
{
    --recordingOf(dev).nesting;
    // Entered as not rectangular, so a white box drawn through the mask hides nothing.
    pushClip(ctx, dev, false, fz_infinite_rect);
}

void beginGroup(fz_context *, fz_device *dev, fz_rect, fz_colorspace *, int, int, int, float)
{
    ++recordingOf(dev).nesting;
}

void endNesting(fz_context *, fz_device *dev)
{
    --recordingOf(dev).nesting;
}

int beginTile(fz_context *, fz_device *dev, fz_rect, fz_rect, float, float, fz_matrix, int)
{
    ++recordingOf(dev).nesting;
    // Zero tells MuPDF that no finished tile is at hand, so it goes on to send the tile's content,
    // and the text in it is recorded.
    return 0;
}

void record(fz_context *ctx, fz_device *dev, TextKind kind, const fz_text *text,
            const fz_stroke_state *stroke, fz_matrix ctm, fz_colorspace *colorspace, const float *color,
            float alpha, fz_color_params params, fz_rect scissor)
{
    // Zeroed, so a call without a colour, such as a clip, still holds defined values.
    TextCall call{};
    call.kind = kind;
    call.ctm = ctm;
    call.alpha = alpha;
    call.params = params;
    call.scissor = scissor;
    if (colorspace && color) {
        const int n = fz_colorspace_n(ctx, colorspace);
        // The components are copied because the caller's array need not outlast the call, while
        // the recording is replayed only on closing.
        for (int i = 0; i < n && i < FZ_MAX_COLORS; ++i)
            call.color[i] = color[i];
    }
    // References are taken because the page may let go of these objects before the device is
    // closed.
    call.text = fz_keep_text(ctx, text);
    call.stroke = fz_keep_stroke_state(ctx, stroke);
    call.colorspace = fz_keep_colorspace(ctx, colorspace);
    bool failed = false;
    try {
        recordingOf(dev).calls.push_back(call);
    } catch (const std::bad_alloc &) {
        failed = true;
    }
    if (failed) {
        // dropDevice releases only what is in the list. A call that did not get in has to give
        // back its references here, before the throw.
        fz_drop_text(ctx, call.text);
        fz_drop_stroke_state(ctx, call.stroke);
        fz_drop_colorspace(ctx, call.colorspace);
        fz_throw(ctx, FZ_ERROR_MEMORY, "out of memory");
    }
    // A text clip lasts until its pop_clip like any other.
    if (kind == TextKind::Clip || kind == TextKind::ClipStroke)
        pushClip(ctx, dev, false, scissor);
}

void fillText(fz_context *ctx, fz_device *dev, const fz_text *text, fz_matrix ctm, fz_colorspace *colorspace,
              const float *color, float alpha, fz_color_params params)
{
    record(ctx, dev, TextKind::Fill, text, nullptr, ctm, colorspace, color, alpha, params, fz_infinite_rect);
}

void strokeText(fz_context *ctx, fz_device *dev, const fz_text *text, const fz_stroke_state *stroke,
                fz_matrix ctm, fz_colorspace *colorspace, const float *color, float alpha,
                fz_color_params params)
{
    record(ctx, dev, TextKind::Stroke, text, stroke, ctm, colorspace, color, alpha, params, fz_infinite_rect);
}

void clipText(fz_context *ctx, fz_device *dev, const fz_text *text, fz_matrix ctm, fz_rect scissor)
{
    record(ctx, dev, TextKind::Clip, text, nullptr, ctm, nullptr, nullptr, 1, fz_default_color_params,
           scissor);
}

void clipStrokeText(fz_context *ctx, fz_device *dev, const fz_text *text, const fz_stroke_state *stroke,
                    fz_matrix ctm, fz_rect scissor)
{
    record(ctx, dev, TextKind::ClipStroke, text, stroke, ctm, nullptr, nullptr, 1, fz_default_color_params,
           scissor);
}

// Invisible text is recorded and replayed like other text; its kind also tells the scan collector
// that it was not painted.
void ignoreText(fz_context *ctx, fz_device *dev, const fz_text *text, fz_matrix ctm)
{
    record(ctx, dev, TextKind::Ignore, text, nullptr, ctm, nullptr, nullptr, 1, fz_default_color_params,
           fz_infinite_rect);
}

// The middle of the glyph's box (advance by ascender to descender) in device space.
fz_point glyphCentre(fz_context *ctx, const fz_text_span *span, const fz_text_item &item, fz_matrix ctm)
{
    fz_matrix trm = span->trm;
    trm.e = item.x;
    trm.f = item.y;
    // An item without a glyph has no advance, so it is judged at its own position along the line.
    const float advance = item.gid >= 0 ? fz_advance_glyph(ctx, span->font, item.gid, span->wmode) : 0;
    fz_point middle;
    // With advance 0.5, ascender 0.8 and descender -0.2 the middle is (0.25, 0.3); a plain size of
    // 10 at (100, 700) puts it at (102.5, 703) before ctm. Vertical writing runs down from the
    // origin, hence the negative half advance.
    if (span->wmode == 0)
        middle = fz_make_point(advance / 2,
                               (fz_font_ascender(ctx, span->font) + fz_font_descender(ctx, span->font)) / 2);
    else
        middle = fz_make_point(0, -advance / 2);
    return fz_transform_point(fz_transform_point(middle, trm), ctm);
}

bool hidden(const Recording &recording, std::size_t callIndex, fz_point centre)
{
    // Goes from the last cover back and stops at the first one painted before the call. With
    // covers after 2, 5 and 9 calls, call 4 is tested against the last two only.
    for (auto it = recording.covers.rbegin();
         it != recording.covers.rend() && it->textCallsBefore > callIndex; ++it) {
        const fz_rect &area = it->area;
        // The centre decides for the whole glyph: one that is half covered is either kept or
        // dropped, and a centre right on the edge of the box is kept.
        if (centre.x > area.x0 && centre.x < area.x1 && centre.y > area.y0 && centre.y < area.y1)
            return true;
    }
    return false;
}

// A new text (to drop) of text's glyphs that nothing painted after the call hides.
fz_text *unhiddenCopy(fz_context *ctx, const Recording &recording, std::size_t callIndex, const fz_text *text)
{
    const fz_matrix ctm = recording.calls[callIndex].ctm;
    fz_text *visible = fz_new_text(ctx);
    fz_try(ctx)
    {
        for (const fz_text_span *span = text->head; span; span = span->next) {
            for (int i = 0; i < span->len; ++i) {
                const fz_text_item &item = span->items[i];
                if (hidden(recording, callIndex, glyphCentre(ctx, span, item, ctm)))
                    continue;
                fz_matrix trm = span->trm;
                trm.e = item.x;
                trm.f = item.y;
                // Glyphs are shown one by one with their span's font, direction and language, so
                // the copy differs from the text only by the glyphs left out.
                fz_show_glyph(ctx, visible, span->font, trm, item.gid, item.ucs, span->wmode,
                              span->bidi_level, fz_bidi_direction(span->markup_dir),
                              fz_text_language(span->language));
            }
        }
    }
    fz_catch(ctx)
    {
        fz_drop_text(ctx, visible);
        fz_rethrow(ctx);
    }
    return visible;
}

// The call's text (or text standing for it) without its hidden glyphs: the text itself when none
// is hidden, a new text (to drop) otherwise, null when every glyph is hidden.
fz_text *visiblePart(fz_context *ctx, const Recording &recording, std::size_t callIndex, fz_text *text,
                     bool &isNew)
{
    const TextCall &call = recording.calls[callIndex];
    isNew = false;
    // The last cover has the highest textCallsBefore. If even that one was painted before this
    // call, none can hide its glyphs and no centre need be computed.
    if (recording.covers.empty() || recording.covers.back().textCallsBefore <= callIndex)
        return text;
    int hiddenCount = 0;
    int total = 0;
    for (const fz_text_span *span = text->head; span; span = span->next)
        for (int i = 0; i < span->len; ++i, ++total)
            hiddenCount += hidden(recording, callIndex, glyphCentre(ctx, span, span->items[i], call.ctm));
    // Comes before the test against total, so a text without any glyphs is returned as it is and
    // not taken for fully hidden.
    if (hiddenCount == 0)
        return text;
    if (hiddenCount == total)
        return nullptr;
    isNew = true;
    return unhiddenCopy(ctx, recording, callIndex, text);
}

// The text with every glyph given the code of span (kFirstSpanCode + span): which of its glyphs
// stand for which of its characters is not known, so the reader gives the text to them all. A new
// text, to drop.
fz_text *spannedText(fz_context *ctx, const fz_text *text, std::size_t span)
{
    fz_text *spanned = fz_new_text(ctx);
    fz_try(ctx)
    {
        // The code takes the place of the glyph's character. Its offset is the span's index, which
        // is also the index of its text in the list closeDevice fills.
        const int code = kFirstSpanCode + int(span);
        for (const fz_text_span *part = text->head; part; part = part->next) {
            for (int i = 0; i < part->len; ++i) {
                const fz_text_item &item = part->items[i];
                // What the font's own map adds after a glyph gives way to the span's text.
                if (item.gid < 0)
                    continue;
                fz_matrix trm = part->trm;
                trm.e = item.x;
                trm.f = item.y;
                fz_show_glyph(ctx, spanned, part->font, trm, item.gid, code, part->wmode, part->bidi_level,
                              fz_bidi_direction(part->markup_dir), fz_text_language(part->language));
            }
        }
    }
    fz_catch(ctx)
    {
        fz_drop_text(ctx, spanned);
        fz_rethrow(ctx);
    }
    return spanned;
}

// The upper bound keeps each marked code within 0x110000 of kFirstContinuationCode, so the
// character can be got back by subtraction. Items with a negative character stay as they are.
bool continuesGlyph(const fz_text_item &item)
{
    return item.gid < 0 && item.ucs >= 0 && item.ucs <= 0x10ffff;
}

// Copies text's glyphs into marked, every character its font's map gives a glyph after the first
// one marked (kFirstContinuationCode).
void markContinuations(fz_context *ctx, const fz_text *text, fz_text *marked)
{
    for (const fz_text_span *part = text->head; part; part = part->next) {
        for (int i = 0; i < part->len; ++i) {
            const fz_text_item &item = part->items[i];
            fz_matrix trm = part->trm;
            trm.e = item.x;
            trm.f = item.y;
            // For a ligature read as "fi", the item with the glyph id keeps "f", and the item
            // after it, without a glyph, gets kFirstContinuationCode + 0x69 for "i".
            fz_show_glyph(ctx, marked, part->font, trm, item.gid,
                          continuesGlyph(item) ? kFirstContinuationCode + item.ucs : item.ucs, part->wmode,
                          part->bidi_level, fz_bidi_direction(part->markup_dir), fz_text_language(part->language));
        }
    }
}

bool hasContinuations(const fz_text *text)
{
    for (const fz_text_span *part = text->head; part; part = part->next) {
        for (int i = 0; i < part->len; ++i) {
            if (continuesGlyph(part->items[i]))
                return true;
        }
    }
    return false;
}

// A copy of text with its continuing characters marked (markContinuations). A new text, to drop.
fz_text *markedCopy(fz_context *ctx, const fz_text *text)
{
    fz_text *marked = fz_new_text(ctx);
    fz_try(ctx)
    {
        markContinuations(ctx, text, marked);
    }
    fz_catch(ctx)
    {
        fz_drop_text(ctx, marked);
        fz_rethrow(ctx);
    }
    return marked;
}

// The text with its continuing characters marked; null when it has none. A new text, to drop.
fz_text *continuationsMarked(fz_context *ctx, const fz_text *text)
{
    return hasContinuations(text) ? markedCopy(ctx, text) : nullptr;
}

// Calls the target's callbacks directly, so it has to check for null ones itself. The ends of
// clips are not recorded, and a replayed clip is followed by no pop_clip; the target must be a
// device that only reads text from clips.
void replay(fz_context *ctx, fz_device *target, const TextCall &call, const fz_text *text)
{
    switch (call.kind) {
    case TextKind::Fill:
        if (target->fill_text)
            target->fill_text(ctx, target, text, call.ctm, call.colorspace, call.color, call.alpha,
                              call.params);
        break;
    case TextKind::Stroke:
        if (target->stroke_text)
            target->stroke_text(ctx, target, text, call.stroke, call.ctm, call.colorspace, call.color,
                                call.alpha, call.params);
        break;
    case TextKind::Clip:
        if (target->clip_text)
            target->clip_text(ctx, target, text, call.ctm, call.scissor);
        break;
    case TextKind::ClipStroke:
        if (target->clip_stroke_text)
            target->clip_stroke_text(ctx, target, text, call.stroke, call.ctm, call.scissor);
        break;
    case TextKind::Ignore:
        if (target->ignore_text)
            target->ignore_text(ctx, target, text, call.ctm);
        break;
    }
}

// A glyph of a call's text is seen unless something painted after the call hides it.
class SeenAfterCall final : public GlyphSight {
public:
    SeenAfterCall(const Recording &recording, std::size_t call) : recording(recording), call(call) {}

    bool seen(fz_context *ctx, const fz_text_span *span, const fz_text_item &item) const override
    {
        if (recording.covers.empty() || recording.covers.back().textCallsBefore <= call)
            return true;
        return !hidden(recording, call, glyphCentre(ctx, span, item, recording.calls[call].ctm));
    }

private:
    // Held by reference, so the recording has to outlive this object and the index must stay that
    // of the same call.
    const Recording &recording;
    std::size_t call;
};

// Every call of a text with a letter composed with its accent, or with such an accent, draws the
// text's rewritten copy instead.
void drawRewrittenTexts(fz_context *ctx, Recording &recording)
{
    fz_text *rewritten = nullptr;
    // Changed inside fz_try and read in fz_always; without fz_var its value after a longjmp would
    // be undefined.
    fz_var(rewritten);
    fz_try(ctx)
    {
        const fz_text *previous = nullptr;
        std::size_t number = 0;
        for (TextCall &call : recording.calls) {
            // Calls in a row that share one text object, as when it is filled and then stroked,
            // count as one text: it is rewritten once and takes one number.
            if (call.text != previous) {
                fz_drop_text(ctx, rewritten);
                rewritten = nullptr;
                // Remembered before call.text is replaced below, since the next call still holds
                // the original and is compared with it.
                previous = call.text;
                rewritten = recording.accents.rewritten(ctx, ++number, call.text);
            }
            if (rewritten) {
                fz_drop_text(ctx, call.text);
                // Each call takes its own reference to the copy, matching the drop in dropDevice.
                // The loop's own reference goes at the next text or in fz_always.
                call.text = fz_keep_text(ctx, rewritten);
            }
        }
    }
    fz_always(ctx)
    {
        fz_drop_text(ctx, rewritten);
    }
    fz_catch(ctx)
    {
        fz_rethrow(ctx);
    }
}

// Letters drawn with a spacing accent of their own read as the accented letters. The glyphs of an
// /ActualText span keep the span's text.
void composeAccents(fz_context *ctx, Recording &recording)
{
    bool anyAccent = false;
    for (std::size_t i = 0; i < recording.calls.size() && !anyAccent; ++i)
        anyAccent = AccentComposition::hasAccent(recording.calls[i].text);
    // Without any accent on the page there is nothing to compose, and the recorded texts stay
    // untouched.
    if (!anyAccent)
        return;
    const fz_text *previous = nullptr;
    std::size_t number = 0; // texts are numbered as drawRewrittenTexts meets them
    std::size_t span = 0;
    for (std::size_t i = 0; i < recording.calls.size(); ++i) {
        const TextCall &call = recording.calls[i];
        if (call.text == previous)
            continue;
        previous = call.text;
        // Counted before the span test, so a text skipped for its span uses up a number too.
        // drawRewrittenTexts counts every text, and the numbers would drift apart otherwise.
        ++number;
        // Spans and calls are both in page order, so the index only moves forward. A span of calls
        // 2 to 4 has endCall 5 and is passed when i reaches 5.
        while (span < recording.spans.size() && recording.spans[span].endCall <= i)
            ++span;
        if (span < recording.spans.size() && recording.spans[span].firstCall <= i)
            continue;
        recording.accents.add(ctx, number, call.text, call.ctm, SeenAfterCall(recording, i));
    }
    // The calls are changed only after all texts have been added, so the composition works on the
    // texts as the page drew them.
    if (recording.accents.compose(ctx))
        drawRewrittenTexts(ctx, recording);
}

// The text goes to the target in its order once everything painted over it is known. A text
// drawn twice (filled and stroked) reaches it as one object twice, as it came.
void closeDevice(fz_context *ctx, fz_device *dev)
{
    Recording &recording = recordingOf(dev);
    fz_device *target = reinterpret_cast<VisibleTextDevice *>(dev)->target;
    GlyphInks *inks = reinterpret_cast<VisibleTextDevice *>(dev)->inks;
    if (ActualTextSpans *texts = reinterpret_cast<VisibleTextDevice *>(dev)->actualTexts) {
        bool failed = false;
        try {
            // Filled in span order before any text is replayed, as the codes sent to the target
            // are indexes into this list.
            texts->texts.clear();
            for (const ActualTextSpan &span : recording.spans)
                texts->texts.push_back(span.text);
        } catch (const std::bad_alloc &) {
            failed = true;
        }
        if (failed)
            fz_throw(ctx, FZ_ERROR_MEMORY, "out of memory");
    }
    // The state kept between calls that share a text. The first of them decides which glyphs are
    // visible, and the others replay the same object.
    const fz_text *lastSource = nullptr;
    fz_text *lastSpanned = nullptr;
    fz_text *lastVisible = nullptr;
    bool lastIsNew = false;
    std::size_t span = 0;
    // These change inside fz_try and are read after a possible longjmp, in the cleanup below.
    fz_var(lastSource);
    fz_var(lastSpanned);
    fz_var(lastVisible);
    fz_var(lastIsNew);
    fz_var(span);
    fz_try(ctx)
    {
        // Only a page that draws an image may be a scan under its text.
        ScanUnderText *scan = reinterpret_cast<VisibleTextDevice *>(dev)->scan;
        // Runs before composeAccents swaps texts, so the collector gets them as the page drew
        // them. Each run of calls sharing a text counts once, and clips are left out.
        for (std::size_t i = 0; scan && scan->hasImage() && i < recording.calls.size(); ++i) {
            const TextCall &call = recording.calls[i];
            if (call.kind != TextKind::Clip && call.kind != TextKind::ClipStroke &&
                (i == 0 || call.text != recording.calls[i - 1].text))
                scan->noteText(ctx, call.text, call.ctm, call.kind == TextKind::Ignore);
        }
        composeAccents(ctx, recording);
        for (std::size_t i = 0; i < recording.calls.size(); ++i) {
            const TextCall &call = recording.calls[i];
            if (call.text != lastSource) {
                if (lastIsNew)
                    fz_drop_text(ctx, lastVisible);
                lastIsNew = false;
                // Cleared before anything below can throw. visiblePart sets lastIsNew before it
                // copies, so a failed copy leaves the cleanup a null to drop instead of a text
                // already freed.
                lastVisible = nullptr;
                fz_drop_text(ctx, lastSpanned);
                lastSpanned = nullptr;
                while (span < recording.spans.size() && recording.spans[span].endCall <= i)
                    ++span;
                fz_text *shown = call.text;
                // Inside a span the marking of continuing characters is not needed, as spannedText
                // leaves those items out.
                if (span < recording.spans.size() && recording.spans[span].firstCall <= i)
                    lastSpanned = spannedText(ctx, call.text, span);
                else
                    lastSpanned = continuationsMarked(ctx, call.text);
                if (lastSpanned)
                    shown = lastSpanned;
                // May hand back shown itself, with lastIsNew false. lastSpanned must then live as
                // long as lastVisible, which is why both are released together when the text
                // changes.
                lastVisible = visiblePart(ctx, recording, i, shown, lastIsNew);
                lastSource = call.text;
                // Noted once for each text and not for each call, with the glyphs exactly as the
                // target receives them.
                if (inks && lastVisible)
                    inks->note(ctx, lastVisible, call.ctm);
            }
            // Null means that every glyph is hidden, and then none of the calls sharing the text
            // reaches the target.
            if (lastVisible)
                replay(ctx, target, call, lastVisible);
        }
        fz_close_device(ctx, target);
    }
    fz_always(ctx)
    {
        // Only a new copy is owned here. Otherwise lastVisible is lastSpanned or the call's own
        // text, and dropping it would release a reference twice.
        if (lastIsNew)
            fz_drop_text(ctx, lastVisible);
        fz_drop_text(ctx, lastSpanned);
    }
    fz_catch(ctx)
    {
        fz_rethrow(ctx);
    }
}

// Also runs when the page failed and closeDevice was never reached, so the references of the calls
// are released here and not on closing. The target stays with newVisibleTextPage.
void dropDevice(fz_context *ctx, fz_device *dev)
{
    auto *device = reinterpret_cast<VisibleTextDevice *>(dev);
    if (device->recording) {
        for (const TextCall &call : device->recording->calls) {
            fz_drop_text(ctx, call.text);
            fz_drop_stroke_state(ctx, call.stroke);
            fz_drop_colorspace(ctx, call.colorspace);
        }
        // MuPDF frees the device as plain memory without running destructors, so the C++ part is a
        // separate object deleted by hand.
        delete device->recording;
        device->recording = nullptr;
    }
}

fz_device *newVisibleTextDevice(fz_context *ctx, fz_device *target, GlyphInks *inks, PathRulings *rulings,
                                ActualTextSpans *actualTexts, ScanUnderText *scan)
{
    auto *dev = fz_new_derived_device(ctx, VisibleTextDevice);
    // The nothrow form returns null, where a plain new would send a C++ exception through MuPDF's
    // frames.
    dev->recording = new (std::nothrow) Recording;
    if (!dev->recording) {
        // drop_device is not set yet, so this frees the device alone and does not touch the
        // missing recording.
        fz_drop_device(ctx, &dev->super);
        fz_throw(ctx, FZ_ERROR_MEMORY, "out of memory");
    }
    dev->target = target;
    dev->inks = inks;
    dev->rulings = rulings;
    dev->actualTexts = actualTexts;
    dev->scan = scan;
    // Callbacks left unset are skipped by MuPDF, so shadings, for example, neither cover text nor
    // count as rulings.
    dev->super.close_device = closeDevice;
    dev->super.drop_device = dropDevice;
    dev->super.fill_path = fillPath;
    dev->super.stroke_path = strokePath;
    dev->super.clip_path = clipPath;
    dev->super.clip_stroke_path = clipStrokePath;
    dev->super.fill_text = fillText;
    dev->super.stroke_text = strokeText;
    dev->super.clip_text = clipText;
    dev->super.clip_stroke_text = clipStrokeText;
    dev->super.ignore_text = ignoreText;
    dev->super.clip_image_mask = clipImageMask;
    dev->super.fill_image = fillImage;
    dev->super.fill_image_mask = fillImageMask;
    dev->super.pop_clip = popClip;
    dev->super.begin_mask = beginMask;
    dev->super.end_mask = endMask;
    dev->super.begin_group = beginGroup;
    dev->super.end_group = endNesting;
    dev->super.begin_tile = beginTile;
    dev->super.end_tile = endNesting;
    return &dev->super;
}

} // namespace

// The page returned belongs to the caller. When the options ask for images, the plain MuPDF page
// is returned: no glyph is filtered and none of the collectors is filled.
fz_stext_page *newVisibleTextPage(fz_context *ctx, fz_page *page, const fz_stext_options *options,
                                  GlyphInks *inks, PathRulings *rulings, ActualTextSpans *actualTexts,
                                  ScanUnderText *scan)
{
    // Images in the text would have to keep their place among the glyphs: not needed here.
    if (options && (options->flags & FZ_STEXT_PRESERVE_IMAGES))
        return fz_new_stext_page_from_page(ctx, page, options);
    fz_stext_page *text = fz_new_stext_page(ctx, fz_bound_page(ctx, page));
    fz_device *target = nullptr;
    fz_device *dev = nullptr;
    fz_var(target);
    fz_var(dev);
    fz_try(ctx)
    {
        target = fz_new_stext_device(ctx, text, options);
        dev = newVisibleTextDevice(ctx, target, inks, rulings, actualTexts, scan);
        // The recording is passed as the sink as well, so the beginnings and ends of spans arrive
        // between the text calls and can be noted as positions among them.
        runContentsWithActualText(ctx, page, dev, recordingOf(dev));
        // The text page is filled only here, when closeDevice replays the recording, so the target
        // has to be alive still.
        fz_close_device(ctx, dev);
    }
    fz_always(ctx)
    {
        // Both pointers are null if their creation failed, which fz_drop_device accepts. The
        // recording device goes first because it points to the target.
        fz_drop_device(ctx, dev);
        fz_drop_device(ctx, target);
    }
    fz_catch(ctx)
    {
        // An error leaves the page half filled, so it is dropped and the caller gets the error
        // instead.
        fz_drop_stext_page(ctx, text);
        fz_rethrow(ctx);
    }
    return text;
}

} // namespace platform::detail
