/*
 * Finds text for glyphs whose character MuPDF gives as U+FFFD or a private-use code point. The
 * first question runs the page again through a recording device, which notes the glyph id and
 * origin of such glyphs; the sorted list then answers by font and origin. The glyph id and MuPDF's
 * character are traced back to the character codes of the font, and each code is looked up in the
 * ToUnicode map, then in the encoding's differences. Where the codes give no single answer, the
 * glyph name in the font program is tried. Fonts and answers are kept for the life of the object.
 */
#include "platform/pdf/glyphs/UnmappedGlyphs.h"

#include "platform/pdf/glyphs/GlyphNames.h"
#include "platform/pdf/mu/MuHandles.h"

#include <QList>

#include <algorithm>

namespace platform::detail {
namespace {

constexpr int kReplacement = 0xfffd;

// One unmapped character rejects the whole text. An empty text passes, which lets "stands for no
// text" through as an answer of its own.
bool readsAsText(const QString &text)
{
    for (char32_t c : text.toUcs4()) {
        if (UnmappedGlyphs::isUnmapped(int(c)))
            return false;
    }
    return true;
}

// A device that notes the glyph id of every unmapped glyph the page shows, where the text device
// puts its character.
struct RecordingDevice {
    // Has to stay the first member: MuPDF hands back a pointer to it, which record casts to
    // RecordingDevice.
    fz_device super;
    std::vector<UnmappedGlyphs::Glyph> *glyphs;
};

void record(fz_device *device, const fz_text *text, fz_matrix ctm)
{
    std::vector<UnmappedGlyphs::Glyph> &glyphs = *reinterpret_cast<RecordingDevice *>(device)->glyphs;
    try {
        for (const fz_text_span *span = text->head; span; span = span->next) {
            fz_matrix tm = span->trm;
            for (int i = 0; i < span->len; ++i) {
                const fz_text_item &item = span->items[i];
                // An item with a negative glyph id is a further character of the glyph before it,
                // so there is no glyph to look up.
                if (item.gid < 0 || !UnmappedGlyphs::isUnmapped(item.ucs))
                    continue;
                // The span's matrix holds size and slant only; each item brings its own position.
                // Joined with ctm, the translation is the origin on the page.
                tm.e = item.x;
                tm.f = item.y;
                const fz_matrix trm = fz_concat(tm, ctm);
                glyphs.push_back({span->font, trm.e, trm.f, item.gid, item.ucs});
            }
        }
    } catch (...) {
        // Out of memory: the glyphs not noted keep MuPDF's character. Nothing may unwind into MuPDF.
    }
}

void fillText(fz_context *, fz_device *device, const fz_text *text, fz_matrix ctm, fz_colorspace *,
              const float *, float, fz_color_params)
{
    record(device, text, ctm);
}

void strokeText(fz_context *, fz_device *device, const fz_text *text, const fz_stroke_state *, fz_matrix ctm,
                fz_colorspace *, const float *, float, fz_color_params)
{
    record(device, text, ctm);
}

void clipText(fz_context *, fz_device *device, const fz_text *text, fz_matrix ctm, fz_rect)
{
    record(device, text, ctm);
}

void clipStrokeText(fz_context *, fz_device *device, const fz_text *text, const fz_stroke_state *,
                    fz_matrix ctm, fz_rect)
{
    record(device, text, ctm);
}

void ignoreText(fz_context *, fz_device *device, const fz_text *text, fz_matrix ctm)
{
    record(device, text, ctm);
}

// Leaves out gid and ucs, so a key made of font and origin alone finds its glyph. Origins are
// compared exactly, so they must be computed as MuPDF computes those of its text characters.
bool before(const UnmappedGlyphs::Glyph &a, const UnmappedGlyphs::Glyph &b)
{
    return std::tie(a.font, a.x, a.y) < std::tie(b.font, b.x, b.y);
}

// The first Unicode character MuPDF gives the glyph of cid, as it reads a shown glyph.
int mupdfCharacter(pdf_font_desc *desc, int cid)
{
    int characters[8];
    int count = desc->to_unicode ? pdf_lookup_cmap_full(desc->to_unicode, unsigned(cid), characters) : 0;
    if (count == 0 && size_t(cid) < desc->cid_to_ucs_len) {
        characters[0] = desc->cid_to_ucs[cid];
        count = 1;
    }
    // A single zero counts as no mapping, so such a code matches glyphs shown as U+FFFD.
    if (count == 0 || (count == 1 && characters[0] == 0))
        return kReplacement;
    return characters[0];
}

} // namespace

// What the page's dictionary says of one font. When no dictionary is found or the font cannot be
// loaded, desc stays null and codeBytes 0, and only the font program's glyph names are left to
// ask.
struct UnmappedGlyphs::Font {
    pdf_font_desc *desc = nullptr;
    int codeBytes = 0; // 1 for simple fonts, 2 for Identity-encoded ones, 0 when codes are not known
    std::optional<ToUnicodeMap> toUnicode;
    std::map<int, QByteArray> differences;                       // code → glyph name, from the encoding
    std::map<std::pair<int, int>, std::optional<QString>> texts; // (gid, ucs) → text

    // The codes of the glyph gid that MuPDF reads as ucs.
    std::vector<int> codesOf(fz_context *ctx, int gid, int ucs) const
    {
        std::vector<int> codes;
        // Several codes may show one glyph and yet read differently; only those that MuPDF reads
        // as the recorded character can be the one on the page.
        const auto add = [&](int cid) {
            if (mupdfCharacter(desc, cid) == ucs)
                codes.push_back(cid);
        };
        if (codeBytes == 1) {
            for (int code = 0; code < 256; ++code) {
                if (pdf_font_cid_to_gid(ctx, desc, code) == gid)
                    add(code);
            }
        } else if (codeBytes == 2 && desc->cid_to_gid) {
            for (size_t cid = 0; cid < desc->cid_to_gid_len; ++cid) {
                // The table entry is compared first because it is cheap; the call then confirms
                // that MuPDF itself picks this glyph for the cid.
                if (desc->cid_to_gid[cid] == gid && pdf_font_cid_to_gid(ctx, desc, int(cid)) == gid)
                    add(int(cid));
            }
        } else if (codeBytes == 2 && pdf_font_cid_to_gid(ctx, desc, gid) == gid) {
            add(gid); // a font without a map of its own shows glyph n for cid n
        }
        return codes;
    }

    // What the ToUnicode entry, else the encoding's glyph name, says of code.
    std::optional<QString> textOfCode(int code) const
    {
        if (toUnicode) {
            if (std::optional<QString> text = toUnicode->textOf(quint32(code), codeBytes); text) {
                // A ToUnicode text that is itself unmapped is passed over, so that the encoding's
                // glyph name still gets its turn.
                if (readsAsText(*text))
                    return text;
            }
        }
        if (auto it = differences.find(code); it != differences.end()) {
            std::optional<QString> text = textOfGlyphName(it->second.constData());
            if (text && readsAsText(*text))
                return text;
        }
        return std::nullopt;
    }
};

UnmappedGlyphs::UnmappedGlyphs(pdf_document *doc, pdf_page *page, const PageFontNames &fonts)
    : doc(doc), page(page), names(fonts)
{
}

UnmappedGlyphs::~UnmappedGlyphs()
{
    fz_context *ctx = mu::context();
    for (auto &[font, info] : fonts)
        pdf_drop_font(ctx, info->desc);
}

bool UnmappedGlyphs::isUnmapped(int c)
{
    // The private-use area of the basic plane, then planes 15 and 16 taken as one range.
    return c == kReplacement || (c >= 0xe000 && c <= 0xf8ff) || (c >= 0xf0000 && c <= 0x10fffd);
}

std::optional<std::u32string> UnmappedGlyphs::textOf(const fz_stext_char &ch)
{
    if (!recorded) {
        // Set before the run, so a page that fails is not run again for each further character.
        recorded = true;
        mu::Owned<fz_device> device;
        try {
            mu::guard([&](fz_context *ctx) {
                device.reset(&fz_new_derived_device(ctx, RecordingDevice)->super);
                auto *recording = reinterpret_cast<RecordingDevice *>(device.get());
                recording->glyphs = &glyphs;
                recording->super.fill_text = fillText;
                recording->super.stroke_text = strokeText;
                recording->super.clip_text = clipText;
                recording->super.clip_stroke_text = clipStrokeText;
                recording->super.ignore_text = ignoreText;
                // The identity matrix keeps the recorded origins in the page space that ch.origin
                // is compared in.
                fz_run_page(ctx, &page->super, device.get(), fz_identity, nullptr);
                fz_close_device(ctx, device.get());
            });
        } catch (const PdfError &) {
            // A page that cannot be run again keeps MuPDF's characters.
        }
        // Needed after a failed run too: the glyphs noted before the error are still searched, and
        // the search relies on this order.
        std::sort(glyphs.begin(), glyphs.end(), before);
    }
    const Glyph key{ch.font, ch.origin.x, ch.origin.y, 0, 0};
    const auto it = std::lower_bound(glyphs.begin(), glyphs.end(), key, before);
    // lower_bound gives the first glyph not before the key, which may be a different one; only
    // when neither is before the other do font and origin match.
    if (it == glyphs.end() || before(key, *it))
        return std::nullopt;
    Font *font = fontOf(ch.font);
    std::optional<QString> text = textOfGlyph(ch.font, *font, it->gid, it->ucs);
    if (!text)
        return std::nullopt;
    const QList<uint> characters = text->toUcs4();
    return std::u32string(characters.begin(), characters.end());
}

UnmappedGlyphs::Font *UnmappedGlyphs::fontOf(fz_font *font)
{
    // The entry is filled even when nothing is found out about the font, so a failed load is not
    // tried again for its next glyph.
    std::unique_ptr<Font> &info = fonts[font];
    if (info)
        return info.get();
    info = std::make_unique<Font>();
    const PageFontNames::Source source = names.sourceOf(font);
    if (!source.dictionary)
        return info.get();
    fz_context *ctx = mu::context();
    try {
        pdf_font_desc *desc = nullptr;
        mu::guard([&](fz_context *c) { desc = pdf_load_font(c, doc, source.resources, source.dictionary); });
        info->desc = desc;
    } catch (const PdfError &) {
        return info.get();
    }
    pdf_obj *dictionary = source.dictionary;
    pdf_obj *encoding = pdf_dict_get(ctx, dictionary, PDF_NAME(Encoding));
    if (!pdf_name_eq(ctx, pdf_dict_get(ctx, dictionary, PDF_NAME(Subtype)), PDF_NAME(Type0))) {
        info->codeBytes = 1;
        // An encoding that is a plain name has no Differences, and the loop then sees an empty
        // array. Otherwise a number sets the code and each name takes the next one: [65 /A /B 97
        // /a] gives 65 A, 66 B and 97 a. Names outside 0 to 255 are skipped.
        pdf_obj *differences = pdf_dict_get(ctx, encoding, PDF_NAME(Differences));
        int code = 0;
        for (int i = 0, n = pdf_array_len(ctx, differences); i < n; ++i) {
            pdf_obj *item = pdf_array_get(ctx, differences, i);
            if (pdf_is_int(ctx, item))
                code = pdf_to_int(ctx, item);
            else if (pdf_is_name(ctx, item) && code >= 0 && code < 256)
                info->differences[code++] = QByteArray(pdf_to_name(ctx, item));
        }
    } else if (const QByteArray name(pdf_to_name(ctx, encoding));
               name == "Identity-H" || name == "Identity-V") {
        // With these encodings the two-byte code equals the cid, so the cids from codesOf can be
        // looked up in ToUnicode as codes. Any other composite font keeps codeBytes 0.
        info->codeBytes = 2;
    }
    pdf_obj *toUnicode = pdf_dict_get(ctx, dictionary, PDF_NAME(ToUnicode));
    if (info->codeBytes > 0 && pdf_is_stream(ctx, toUnicode)) {
        try {
            mu::Owned<fz_buffer> buffer;
            mu::guard([&](fz_context *c) { buffer.reset(pdf_load_stream(c, toUnicode)); });
            unsigned char *data = nullptr;
            const size_t size = fz_buffer_storage(ctx, buffer.get(), &data);
            info->toUnicode =
                ToUnicodeMap::parse(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
        } catch (const PdfError &) {
            // A ToUnicode stream that cannot be read says nothing.
        }
    }
    return info.get();
}

std::optional<QString> UnmappedGlyphs::textOfGlyph(fz_font *glyphs, Font &font, int gid, int ucs)
{
    const auto key = std::pair(gid, ucs);
    if (auto it = font.texts.find(key); it != font.texts.end())
        return it->second;
    fz_context *ctx = mu::context();
    std::optional<QString> text;
    if (font.desc && font.codeBytes > 0) {
        // Every code that shows this glyph must agree, or the glyph's code is not known.
        const std::vector<int> codes = font.codesOf(ctx, gid, ucs);
        for (size_t i = 0; i < codes.size(); ++i) {
            const std::optional<QString> ofCode = font.textOfCode(codes[i]);
            // If one code gives "A" and another gives "B" or nothing, the answer is dropped and
            // the glyph name below decides. An empty text is an answer and has to agree as well.
            if (!ofCode || (i > 0 && ofCode != text)) {
                text.reset();
                break;
            }
            text = ofCode;
        }
    }
    if (!text) {
        char name[64] = {};
        fz_get_glyph_name(ctx, glyphs, gid, name, int(sizeof name));
        text = textOfGlyphName(name);
        if (text && !readsAsText(*text))
            text.reset();
    }
    // A missing answer is stored as well, so the codes are searched once for each pair of glyph
    // and character.
    font.texts.emplace(key, text);
    return text;
}

} // namespace platform::detail
