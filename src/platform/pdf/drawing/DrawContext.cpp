/*
 * Records drawing calls through a MuPDF PDF device and then attaches the result to a page or an
 * annotation. The constructor pairs a resource dictionary with a content buffer, and the drawing
 * methods fill both through the device. commit() wraps them in a Form XObject run after the page's
 * old content; commitAppearance() makes them an annotation's appearance instead. Both close the
 * device, call nameDrawnGlyphs() so that the text can be read back, and set committed last;
 * without that, destroying the context undoes any text removal. drawOnPage() runs the whole
 * sequence under one hold on the document.
 */
#include "platform/pdf/drawing/DrawContext.h"

#include "platform/pdf/DocumentData.h"
#include "platform/pdf/PageData.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/drawing/ContentTextRemover.h"
#include "platform/pdf/drawing/Font.h"
#include "platform/pdf/drawing/ShapedText.h"
#include "platform/pdf/glyphs/FontDescription.h"
#include "platform/pdf/glyphs/PageFontNames.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

namespace platform {

namespace detail {

// The state of one drawing, from the constructor to a commit or to being abandoned.
struct DrawTarget {
    // Members are initialised in the order of their declaration, so loaded is read for document
    // and copied into page before remover takes it by move. Moving remover above them would leave
    // them a null pointer.
    explicit DrawTarget(std::shared_ptr<PageData> loaded)
        : document(*loaded->document), doc(document.doc.get()), page(loaded), remover(std::move(loaded))
    {
    }
    ~DrawTarget()
    {
        // Held for the whole body, as both the restore and the releases work on the document. The
        // device goes before the buffer and dictionary it writes to.
        const UseDocument use(document);
        if (!committed)
            remover.restore();
        device.reset();
        content.reset();
        resources.reset();
    }

    DocumentData &document;
    pdf_document *doc;
    std::shared_ptr<PageData> page;
    ContentTextRemover remover;
    // Set as the last step of commit() and commitAppearance(). If either throws earlier it stays
    // false, and the destructor puts removed text back.
    bool committed = false;
    // Fonts the device may hold: they outlive it, so their last reference goes in the context
    // that loaded them.
    std::vector<Font> fonts;
    // What each glyph drawn through drawGlyphs stands for, by font: the first text a glyph drew.
    std::map<fz_font *, std::map<int, QString>> glyphTexts;
    mu::Owned<pdf_obj> resources; // the Form XObject's own
    mu::Owned<fz_buffer> content;
    mu::Owned<fz_device> device;
};

} // namespace detail

namespace {

// Components run from 0 to 1, so a red of 255 becomes 1.0. Alpha is not included: callers pass it
// to MuPDF separately.
void toColor(const QColor &color, float (&rgb)[3])
{
    rgb[0] = float(color.redF());
    rgb[1] = float(color.greenF());
    rgb[2] = float(color.blueF());
}

// Adds text to the document as a new stream object and returns a reference to it. The length comes
// from strlen, so text must end in a null and hold none before it; the buffer copies it, so the
// caller's array may go out of scope.
mu::Owned<pdf_obj> addStream(pdf_document *doc, const char *text)
{
    mu::Owned<fz_buffer> buffer;
    mu::guard([&](fz_context *ctx) {
        buffer.reset(
            fz_new_buffer_from_copied_data(ctx, reinterpret_cast<const unsigned char *>(text), strlen(text)));
    });
    mu::Owned<pdf_obj> stream;
    mu::guard([&](fz_context *ctx) { stream.reset(pdf_add_stream(ctx, doc, buffer.get(), nullptr, 0)); });
    return stream;
}

} // namespace

// The lambda lets the page load while the document is held, before the delegated constructor takes
// a hold of its own.
DrawContext::DrawContext(std::shared_ptr<detail::DocumentData> document, int pageIndex)
    : DrawContext([&] {
          const detail::UseDocument use(*document);
          // Throws for an index outside the document.
          return detail::PageData::load(std::move(document), pageIndex);
      }())
{
}

DrawContext::DrawContext(std::shared_ptr<detail::PageData> page)
{
    const detail::UseDocument use(*page->document);
    target = std::make_unique<detail::DrawTarget>(std::move(page));
    pdf_document *doc = target->doc;
    // The dictionary and the buffer must exist before the device, which writes operators into one
    // and enters the fonts and images they name in the other. The identity matrix leaves
    // coordinates in page space.
    mu::guard([&](fz_context *ctx) { target->resources.reset(pdf_new_dict(ctx, doc, 4)); });
    mu::guard([&](fz_context *ctx) { target->content.reset(fz_new_buffer(ctx, 1024)); });
    mu::guard([&](fz_context *ctx) {
        target->device.reset(
            pdf_new_pdf_device(ctx, doc, fz_identity, target->resources.get(), target->content.get()));
    });
}

DrawContext::~DrawContext() = default;

void DrawContext::fillRect(const QRectF &rect, const QColor &color)
{
    const detail::UseDocument use(target->document);
    float rgb[3];
    toColor(color, rgb);
    const float alpha = float(color.alphaF());
    const fz_rect r =
        fz_make_rect(float(rect.left()), float(rect.top()), float(rect.right()), float(rect.bottom()));
    // Owned from the moment it is made, so the path is released even if the fill below throws.
    mu::Owned<fz_path> path;
    mu::guard([&](fz_context *ctx) { path.reset(fz_new_path(ctx)); });
    mu::guard([&](fz_context *ctx) {
        fz_rectto(ctx, path.get(), r.x0, r.y0, r.x1, r.y1);
        fz_fill_path(ctx, target->device.get(), path.get(), 0, fz_identity, fz_device_rgb(ctx), rgb, alpha,
                     fz_default_color_params);
    });
}

// Describes the font from its name alone unless the page has a dictionary under that name, which
// then takes precedence. The lookup needs the full name, subset prefix included; only the name
// given to resolve() loses it.
Font DrawContext::pageFont(const QString &postScriptName)
{
    FontDescription description = FontDescription::fromName(postScriptName);
    {
        const detail::UseDocument use(target->document);
        const detail::PageFontNames fonts(target->page->document->doc.get(), target->page->page.get());
        if (pdf_obj *dictionary = fonts.dictionaryNamed(postScriptName))
            description = FontDescription::of(dictionary, postScriptName);
    }
    // A subset name such as "ABCDEF+Garamond" has its plus at 6, so mid(7) leaves "Garamond".
    // Without a plus the name passes unchanged.
    const qsizetype plus = postScriptName.indexOf(u'+');
    return Font::resolve(plus >= 0 ? postScriptName.mid(plus + 1) : postScriptName, description);
}

void DrawContext::drawText(const QString &text, const Font &font, double size, const QPointF &origin,
                           const QColor &color)
{
    const detail::UseDocument use(target->document);
    float rgb[3];
    toColor(color, rgb);
    const float alpha = float(color.alphaF());
    const QByteArray utf8 = text.toUtf8();
    // Scales glyphs from a unit em to size and puts the start of the baseline at origin: size 12
    // at (72, 700) gives 12 0 0 12 72 700.
    const fz_matrix trm =
        fz_make_matrix(float(size), 0, 0, float(size), float(origin.x()), float(origin.y()));
    target->fonts.push_back(font);
    // What its glyphs stand for, should a shaped line in the same font need the font renamed.
    auto &texts = target->glyphTexts[font.handle()];
    // emplace does not overwrite, so if two characters share a glyph, the glyph keeps the text of
    // the first.
    for (const char32_t c : text.toUcs4())
        texts.emplace(font.glyphFor(c), QString::fromUcs4(&c, 1));
    mu::Owned<fz_text> run;
    mu::guard([&](fz_context *ctx) { run.reset(fz_new_text(ctx)); });
    mu::guard([&](fz_context *ctx) {
        fz_show_string(ctx, run.get(), font.handle(), trm, utf8.constData(), 0, 0, FZ_BIDI_LTR,
                       FZ_LANG_UNSET);
        fz_fill_text(ctx, target->device.get(), run.get(), fz_identity, fz_device_rgb(ctx), rgb, alpha,
                     fz_default_color_params);
    });
}

// Draws glyphs already chosen and positioned by shaping, where drawText() leaves both to MuPDF.
// placement may turn, scale or shift the line, and applies to glyph shapes and origins alike.
void DrawContext::drawGlyphs(const ShapedText &text, double size, const QTransform &placement,
                             const QColor &color)
{
    if (text.glyphs().empty())
        return;
    const detail::UseDocument use(target->document);
    float rgb[3];
    toColor(color, rgb);
    const float alpha = float(color.alphaF());
    mu::Owned<fz_text> run;
    mu::guard([&](fz_context *ctx) { run.reset(fz_new_text(ctx)); });
    for (const ShapedGlyph &glyph : text.glyphs()) {
        fz_font *font = glyph.font.handle();
        auto &texts = target->glyphTexts[font];
        // An empty map means this is the font's first glyph in the drawing, so the font is stored
        // just once. The test has to come before the emplace that fills the map.
        if (texts.empty())
            target->fonts.push_back(glyph.font);
        texts.emplace(glyph.glyph, glyph.text);
        // Glyph origins are in units of the font size: origin (0.5, 0) at size 12 under a shift of
        // (100, 200) lands at (106, 200).
        const QPointF at = placement.map(glyph.origin * size);
        const fz_matrix trm = fz_make_matrix(float(size * placement.m11()), float(size * placement.m12()),
                                             float(size * placement.m21()), float(size * placement.m22()),
                                             float(at.x()), float(at.y()));
        // MuPDF takes one code point per glyph, so an "ffi" ligature passes only its "f" here, and
        // a glyph without text passes -1. The whole text stays in glyphTexts for
        // nameDrawnGlyphs().
        const int unicode = glyph.text.isEmpty() ? -1 : int(glyph.text.toUcs4().front());
        mu::guard([&](fz_context *ctx) {
            fz_show_glyph(ctx, run.get(), font, trm, glyph.glyph, unicode, 0, 0, FZ_BIDI_LTR, FZ_LANG_UNSET);
        });
    }
    mu::guard([&](fz_context *ctx) {
        fz_fill_text(ctx, target->device.get(), run.get(), fz_identity, fz_device_rgb(ctx), rgb, alpha,
                     fz_default_color_params);
    });
}

namespace {

// A ToUnicode character map naming each glyph id by its text.
QByteArray toUnicodeMap(const std::map<int, QString> &texts)
{
    QByteArray map = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                     "/CIDSystemInfo <</Registry(Adobe)/Ordering(UCS)/Supplement 0>> def\n"
                     "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                     "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    // Collected first, because each block must state its number of entries before listing them.
    std::vector<QByteArray> entries;
    for (const auto &[glyph, text] : texts) {
        // The codespace declared above has two-byte codes, so a glyph id over 0xffff has no place
        // in it. A glyph without text is left unnamed.
        if (text.isEmpty() || glyph < 0 || glyph > 0xffff)
            continue;
        // Text is written as UTF-16 in hex, four digits per unit: glyph 87 standing for "fi" gives
        // <0057> <00660069>. A character beyond U+FFFF becomes two units, its surrogate pair.
        QByteArray units;
        for (const QChar c : text)
            units += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
        entries.push_back("<" + QByteArray::number(glyph, 16).rightJustified(4, '0').toUpper() + "> <" +
                          units + ">\n");
    }
    // A map holds at most 100 entries per block.
    for (std::size_t i = 0; i < entries.size(); i += 100) {
        // With 250 entries the blocks hold 100, 100 and 50.
        const std::size_t n = std::min<std::size_t>(100, entries.size() - i);
        map += QByteArray::number(qulonglong(n)) + " beginbfchar\n";
        for (std::size_t k = i; k < i + n; ++k)
            map += entries[k];
        map += "endbfchar\n";
    }
    map += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return map;
}

mu::Owned<fz_path> pathOf(const QPainterPath &source)
{
    mu::Owned<fz_path> path;
    mu::guard([&](fz_context *ctx) { path.reset(fz_new_path(ctx)); });
    fz_path *p = path.get();
    const int n = source.elementCount();
    mu::guard([&](fz_context *ctx) {
        for (int i = 0; i < n; ++i) {
            const QPainterPath::Element e = source.elementAt(i);
            if (e.type == QPainterPath::MoveToElement) {
                fz_moveto(ctx, p, float(e.x), float(e.y));
            } else if (e.type == QPainterPath::LineToElement) {
                fz_lineto(ctx, p, float(e.x), float(e.y));
            } else if (e.type == QPainterPath::CurveToElement && i + 2 < n) {
                // Qt stores a cubic curve as three consecutive elements: this one is the first
                // control point, and the next two are the second control point and the end. Hence
                // the bound on i + 2 and the extra step of 2 afterwards.
                const QPainterPath::Element c2 = source.elementAt(i + 1);
                const QPainterPath::Element end = source.elementAt(i + 2);
                fz_curveto(ctx, p, float(e.x), float(e.y), float(c2.x), float(c2.y), float(end.x),
                           float(end.y));
                i += 2;
            }
        }
    });
    return path;
}

} // namespace

void DrawContext::fillPath(const QPainterPath &path, const QColor &color)
{
    const detail::UseDocument use(target->document);
    float rgb[3];
    toColor(color, rgb);
    const float alpha = float(color.alphaF());
    mu::Owned<fz_path> p = pathOf(path);
    // The 0 chooses the nonzero winding rule, under which an inner outline leaves a hole only if
    // it runs opposite to the outer one.
    mu::guard([&](fz_context *ctx) {
        fz_fill_path(ctx, target->device.get(), p.get(), 0, fz_identity, fz_device_rgb(ctx), rgb, alpha,
                     fz_default_color_params);
    });
}

void DrawContext::strokePath(const QPainterPath &path, const QColor &color, double width, Qt::PenCapStyle cap)
{
    const detail::UseDocument use(target->document);
    float rgb[3];
    toColor(color, rgb);
    const float alpha = float(color.alphaF());
    mu::Owned<fz_path> p = pathOf(path);
    // Any style other than round or square gets a butt cap, which ends flush with the line.
    const fz_linecap linecap =
        cap == Qt::RoundCap ? FZ_LINECAP_ROUND : (cap == Qt::SquareCap ? FZ_LINECAP_SQUARE : FZ_LINECAP_BUTT);
    // A raw pointer, so it has to be dropped by hand on both ways out: in the catch before
    // rethrowing, and after a stroke that succeeds.
    fz_stroke_state *stroke = nullptr;
    mu::guard([&](fz_context *ctx) { stroke = fz_new_stroke_state(ctx); });
    stroke->linewidth = float(width);
    stroke->start_cap = stroke->dash_cap = stroke->end_cap = linecap;
    stroke->linejoin = FZ_LINEJOIN_ROUND;
    try {
        mu::guard([&](fz_context *ctx) {
            fz_stroke_path(ctx, target->device.get(), p.get(), stroke, fz_identity, fz_device_rgb(ctx), rgb,
                           alpha, fz_default_color_params);
        });
    } catch (...) {
        fz_drop_stroke_state(mu::context(), stroke);
        throw;
    }
    fz_drop_stroke_state(mu::context(), stroke);
}

void DrawContext::drawImage(const QImage &image, const QRectF &rect)
{
    const detail::UseDocument use(target->document);
    if (image.isNull())
        return;
    // This format fixes the byte order as R, G, B, A on every machine and keeps colour
    // unpremultiplied, which the indexing and the multiplication below rely on.
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    const int w = rgba.width();
    const int h = rgba.height();
    const bool opaque = !image.hasAlphaChannel();
    fz_pixmap *pixmap = nullptr;
    mu::guard([&](fz_context *ctx) {
        // An alpha channel is made only for an image that has one; n below must agree with this
        // choice, being 3 samples per pixel without it and 4 with it.
        pixmap = fz_new_pixmap(ctx, fz_device_rgb(ctx), w, h, nullptr, opaque ? 0 : 1);
    });
    mu::Owned<fz_pixmap> ownedPixmap(pixmap);
    const int n = opaque ? 3 : 4;
    for (int y = 0; y < h; ++y) {
        const uchar *from = rgba.constScanLine(y);
        // Rows are found through the pixmap's own stride rather than computed as n * w.
        unsigned char *to = pixmap->samples + size_t(y) * pixmap->stride;
        for (int x = 0; x < w; ++x) {
            const uchar a = from[4 * x + 3];
            // Adding 127 rounds to the nearest value: 200 at alpha 128 gives (25600 + 127) / 255 =
            // 100, and at alpha 0 every colour becomes 0.
            for (int c = 0; c < 3; ++c) // MuPDF keeps samples premultiplied
                to[n * x + c] = opaque ? from[4 * x + c] : uchar((from[4 * x + c] * a + 127) / 255);
            if (!opaque)
                to[n * x + 3] = a;
        }
    }
    fz_image *picture = nullptr;
    mu::guard([&](fz_context *ctx) { picture = fz_new_image_from_pixmap(ctx, pixmap, nullptr); });
    // Normalizing keeps a rect of negative width or height from mirroring the image. For left 50,
    // top 100, width 200 and height 80 the matrix is 200 0 0 -80 50 180: the first row lies at y =
    // 180 and the last edge at y = 100.
    const QRectF r = rect.normalized();
    // The image's unit square onto rect, its first row at the top: MuPDF's images run from their
    // first row at y = 0, and page space runs y up, so that row goes to the rect's greatest y.
    const fz_matrix ctm =
        fz_make_matrix(float(r.width()), 0, 0, -float(r.height()), float(r.left()), float(r.bottom()));
    try {
        mu::guard([&](fz_context *ctx) {
            fz_fill_image(ctx, target->device.get(), picture, ctm, 1, fz_default_color_params);
        });
    } catch (...) {
        fz_drop_image(mu::context(), picture);
        throw;
    }
    fz_drop_image(mu::context(), picture);
}

// Unlike the drawing methods this edits the page at once, not the recording. commit() then reads
// /Contents afresh and so wraps the content without the removed text.
TextRemoval DrawContext::removeText(const QRectF &rect)
{
    return target->remover.remove(rect);
}

// Gives fonts whose glyphs would read back wrongly a ToUnicode map built from glyphTexts. It
// changes entries in this drawing's resources, so it runs after the device is closed and before
// they are handed on.
void DrawContext::nameDrawnGlyphs()
{
    pdf_document *doc = target->doc;
    fz_context *ctx = mu::context();
    for (const auto &[font, texts] : target->glyphTexts) {
        // Glyphs that are what the font's own map gives their one character read back right: the
        // writer's map names them.
        const bool asMapped = std::all_of(texts.begin(), texts.end(), [&](const auto &entry) {
            // A ligature standing for "fi" fails on its two code points; an alternate form of "a"
            // fails because the font's map gives another glyph for "a". One such glyph is enough
            // to have the font renamed.
            const QList<uint> codes = entry.second.toUcs4();
            return codes.size() == 1 && fz_encode_character(ctx, font, int(codes.front())) == entry.first;
        });
        // A font written by character codes draws no glyph without one.
        if (asMapped || fz_font_flags(font)->ft_substitute || !pdf_font_writing_supported(font))
            continue;
        pdf_obj *fonts = pdf_dict_get(ctx, target->resources.get(), PDF_NAME(Font));
        if (!pdf_is_dict(ctx, fonts))
            continue;
        const QByteArray map = toUnicodeMap(texts);
        // The writer's font object for it (made once per document) stays as it is: this drawing
        // gets a copy of its own that names the glyphs it drew.
        mu::Owned<pdf_obj> written;
        // Serves to recognise the font: an entry of the drawing's font dictionary that compares
        // equal to this object is the one to replace.
        mu::guard([&](fz_context *c) { written.reset(pdf_add_cid_font(c, doc, font)); });
        for (int i = 0, n = pdf_dict_len(ctx, fonts); i < n; ++i) {
            if (pdf_objcmp(ctx, pdf_dict_get_val(ctx, fonts, i), written.get()) != 0)
                continue;
            // The content names fonts by their key, so putting the copy under the same key needs
            // no change to the operators. It also leaves the number of entries as it was, so the
            // loop's bound n holds.
            mu::Owned<pdf_obj> copy;
            mu::guard([&](fz_context *c) { copy.reset(pdf_copy_dict(c, written.get())); });
            mu::Owned<pdf_obj> names = addStream(doc, map.constData());
            mu::Owned<pdf_obj> added;
            mu::guard([&](fz_context *c) {
                pdf_dict_put(c, copy.get(), PDF_NAME(ToUnicode), names.get());
                added.reset(pdf_add_object(c, doc, copy.get()));
                pdf_dict_put(c, fonts, pdf_dict_get_key(c, fonts, i), added.get());
            });
        }
    }
}

void DrawContext::commitAppearance(pdf_annot *annotation, const QRectF &bbox, const QTransform &matrix)
{
    const detail::UseDocument use(target->document);
    // The device must finish its output before the buffer and resources are used; nothing can be
    // drawn after this.
    mu::guard([&](fz_context *c) { fz_close_device(c, target->device.get()); });
    nameDrawnGlyphs();
    const fz_rect box = detail::toMuRect(bbox);
    const fz_matrix m = fz_make_matrix(float(matrix.m11()), float(matrix.m12()), float(matrix.m21()),
                                       float(matrix.m22()), float(matrix.dx()), float(matrix.dy()));
    mu::guard([&](fz_context *c) {
        // "N" is the normal appearance, and the null means it has no separate states. The page's
        // own content is not involved.
        pdf_set_annot_appearance(c, annotation, "N", nullptr, m, box, target->resources.get(),
                                 target->content.get());
    });
    target->committed = true;
}

// Leaves the page running "q", its old content, "Q" and then the new form. Every new object is
// built first and the page's entries are replaced at the end, so a failure on the way leaves them
// alone.
void DrawContext::commit()
{
    const detail::UseDocument use(target->document);
    pdf_document *doc = target->doc;
    pdf_obj *page = target->page->page->obj;
    mu::guard([&](fz_context *c) { fz_close_device(c, target->device.get()); });
    nameDrawnGlyphs();

    // The form spans the media box; its content is in page space like the page's own.
    fz_rect bbox = fz_empty_rect;
    mu::guard(
        [&](fz_context *c) { bbox = pdf_to_rect(c, pdf_dict_get_inheritable(c, page, PDF_NAME(MediaBox))); });
    // Without a usable media box the form takes US Letter, 8.5 by 11 inches at 72 points each, so
    // that its box does not clip everything away.
    if (fz_is_empty_rect(bbox))
        bbox = fz_make_rect(0, 0, 612, 792);
    mu::Owned<pdf_obj> form;
    mu::guard([&](fz_context *c) {
        form.reset(
            pdf_new_xobject(c, doc, bbox, fz_identity, target->resources.get(), target->content.get()));
    });

    // New resources and contents for the page, made before anything of the page changes; the
    // resources it had (perhaps shared with other pages) stay as they were.
    char name[32] = {};
    mu::Owned<pdf_obj> resources;
    mu::guard([&](fz_context *c) {
        pdf_obj *current = pdf_dict_get_inheritable(c, page, PDF_NAME(Resources));
        // The copy is shallow: its sub-dictionaries are still the old ones. That is why /XObject
        // is copied as well before the form is added to it.
        resources.reset(pdf_is_dict(c, current) ? pdf_copy_dict(c, current) : pdf_new_dict(c, doc, 2));
        pdf_obj *xobjects = pdf_dict_get(c, resources.get(), PDF_NAME(XObject));
        xobjects = pdf_is_dict(c, xobjects) ? pdf_copy_dict(c, xobjects) : pdf_new_dict(c, doc, 1);
        pdf_dict_put_drop(c, resources.get(), PDF_NAME(XObject), xobjects);
        // Takes the first free name: if the page already has MirvoDraw0 and MirvoDraw1, this form
        // becomes MirvoDraw2. name outlives the lambda because the tail stream needs it.
        for (int i = 0;; ++i) {
            fz_snprintf(name, sizeof name, "MirvoDraw%d", i);
            if (!pdf_dict_gets(c, xobjects, name))
                break;
        }
        pdf_dict_puts(c, xobjects, name, form.get());
    });

    // The old content runs in a saved graphics state, so the drawing starts from the default.
    char tail[64] = {};
    // The leading newline separates Q from whatever token the old content ends with.
    fz_snprintf(tail, sizeof tail, "\nQ\n/%s Do\n", name);
    mu::Owned<pdf_obj> headStream = addStream(doc, "q\n");
    mu::Owned<pdf_obj> tailStream = addStream(doc, tail);
    mu::Owned<pdf_obj> contents;
    mu::guard([&](fz_context *c) { contents.reset(pdf_new_array(c, doc, 3)); });
    mu::guard([&](fz_context *c) {
        pdf_array_push(c, contents.get(), headStream.get());
        pdf_obj *old = pdf_dict_get(c, page, PDF_NAME(Contents));
        // The old streams are pushed one by one, since /Contents must be a flat array of streams.
        // They are referenced, not copied, so streams shared with other pages stay shared.
        if (pdf_is_array(c, old)) {
            for (int i = 0, n = pdf_array_len(c, old); i < n; ++i)
                pdf_array_push(c, contents.get(), pdf_array_get(c, old, i));
        } else if (old) {
            pdf_array_push(c, contents.get(), old);
        }
        pdf_array_push(c, contents.get(), tailStream.get());
    });
    // Both entries are replaced together: the tail stream calls the form by a name that only the
    // new resources define.
    mu::guard([&](fz_context *c) {
        pdf_dict_put(c, page, PDF_NAME(Resources), resources.get());
        pdf_dict_put(c, page, PDF_NAME(Contents), contents.get());
    });
    target->committed = true;
}

// If draw throws, commit() is never reached: the context's destructor puts removed text back, and
// neither of the notices at the end is sent.
void drawOnPage(PdfDocument &document, int index, const std::function<void(DrawContext &)> &draw)
{
    detail::DocumentData *d = &document.data();
    // One step for other threads: nothing is drawn from a page half edited.
    const detail::UseDocument use(*d);
    DrawContext context(document.sharedData(), index);
    draw(context);
    context.commit();
    // Sent only after commit(), when the page already has its new content. The first names the
    // page by index, the second by its object number.
    d->changedPage(index);
    d->contentChanged(d->pages.objectNumber(d->doc.get(), index));
}

} // namespace platform
