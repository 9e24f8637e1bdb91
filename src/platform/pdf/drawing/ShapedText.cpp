#include "platform/pdf/drawing/ShapedText.h"

#include "platform/pdf/mu/MuContext.h"

#include <hb-ot.h>
#include <hb.h>
#include <unicode/ubidi.h>
#include <unicode/uchar.h>

#include <QList>

#include <algorithm>
#include <map>
#include <memory>

namespace platform {

namespace {

// Scripts past Armenian join their letters, reorder them or place marks on them: their runs are
// shaped. Latin, Greek and Cyrillic take each character's glyph as it stands, as always.
bool needsShaping(char32_t c)
{
    return c >= 0x0590;
}

// Marks and format characters (joiners, direction marks) go with the letter before them.
bool followsItsLetter(char32_t c)
{
    const int8_t type = u_charType(UChar32(c));
    return type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK || type == U_COMBINING_SPACING_MARK ||
           type == U_FORMAT_CHAR;
}

char32_t codePointAt(const QString &text, qsizetype i)
{
    const QChar c = text.at(i);
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
        return QChar::surrogateToUcs4(c, text.at(i + 1));
    return c.unicode();
}

qsizetype unitsOf(char32_t c)
{
    return c > 0xffff ? 2 : 1;
}

// The fonts a line is drawn in: the line's own first, then those that have what it lacks.
class FontChoice {
public:
    explicit FontChoice(const Font &font) : m_fonts{font} {}

    const Font &at(int i) const { return m_fonts[size_t(i)]; }

    // The font for c, given the font of the character before it (-1 for none).
    int pick(char32_t c, int previous)
    {
        if (previous >= 0 && followsItsLetter(c) &&
            (u_charType(UChar32(c)) == U_FORMAT_CHAR || m_fonts[size_t(previous)].covers(c)))
            return previous;
        const bool shaped = needsShaping(c);
        for (std::size_t i = 0; i < m_fonts.size(); ++i) {
            if (m_fonts[i].covers(c) && (!shaped || m_fonts[i].drawsAnyGlyph()))
                return int(i);
        }
        if (std::optional<Font> other = Font::covering(c, m_fonts.front().description())) {
            m_fonts.push_back(*other);
            return int(m_fonts.size() - 1);
        }
        return 0; // drawn as the line's font draws what it lacks
    }

private:
    std::vector<Font> m_fonts;
};

struct HarfBuzzFont {
    std::unique_ptr<hb_blob_t, decltype(&hb_blob_destroy)> blob{nullptr, hb_blob_destroy};
    std::unique_ptr<hb_face_t, decltype(&hb_face_destroy)> face{nullptr, hb_face_destroy};
    std::unique_ptr<hb_font_t, decltype(&hb_font_destroy)> font{nullptr, hb_font_destroy};
    unsigned int unitsPerEm = 1000;
};

// HarfBuzz's view of a font's file; null when HarfBuzz cannot read it (a bare CFF font).
std::unique_ptr<HarfBuzzFont> harfBuzzFont(const Font &font)
{
    fz_font *f = font.handle();
    if (!f || !f->buffer || f->buffer->len == 0)
        return nullptr;
    auto made = std::make_unique<HarfBuzzFont>();
    made->blob.reset(hb_blob_create(reinterpret_cast<const char *>(f->buffer->data), unsigned(f->buffer->len),
                                    HB_MEMORY_MODE_READONLY, nullptr, nullptr));
    made->face.reset(hb_face_create(made->blob.get(), unsigned(font.faceIndex())));
    if (hb_face_get_glyph_count(made->face.get()) == 0)
        return nullptr;
    made->unitsPerEm = std::max(1u, hb_face_get_upem(made->face.get()));
    made->font.reset(hb_font_create(made->face.get()));
    hb_font_set_scale(made->font.get(), int(made->unitsPerEm), int(made->unitsPerEm));
    return made;
}

class Layout {
public:
    Layout(const QString &text, FontChoice &fonts) : m_text(text), m_fonts(fonts) {}

    // Units [from, to) of the text, in font, into the line at the pen: a run of one direction.
    void place(qsizetype from, qsizetype to, int fontIndex, bool rightToLeft)
    {
        const Font &font = m_fonts.at(fontIndex);
        bool shaped = rightToLeft;
        for (qsizetype i = from; i < to && !shaped; i += unitsOf(codePointAt(m_text, i)))
            shaped = needsShaping(codePointAt(m_text, i));
        const HarfBuzzFont *hb = shaped && font.drawsAnyGlyph() ? harfBuzz(font) : nullptr;
        if (hb)
            placeShaped(from, to, font, *hb, rightToLeft);
        else
            placeAsItStands(from, to, font, rightToLeft);
    }

    std::vector<ShapedGlyph> glyphs;
    double pen = 0;

private:
    const HarfBuzzFont *harfBuzz(const Font &font)
    {
        auto found = m_harfBuzz.find(font.handle());
        if (found == m_harfBuzz.end())
            found = m_harfBuzz.emplace(font.handle(), harfBuzzFont(font)).first;
        return found->second.get();
    }

    void add(const Font &font, int glyph, QPointF origin, const QString &text)
    {
        glyphs.push_back(ShapedGlyph{font, glyph, origin, text});
    }

    // Each character's own glyph (mirrored in a right-to-left run), as MuPDF sets a string.
    void placeAsItStands(qsizetype from, qsizetype to, const Font &font, bool rightToLeft)
    {
        std::vector<char32_t> codes;
        for (qsizetype i = from; i < to; i += unitsOf(codePointAt(m_text, i)))
            codes.push_back(codePointAt(m_text, i));
        if (rightToLeft)
            std::reverse(codes.begin(), codes.end());
        const mu::Use use(mu::processContext());
        for (const char32_t c : codes) {
            // Invisible by definition: a direction mark or joiner draws nothing.
            if (u_hasBinaryProperty(UChar32(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT))
                continue;
            const char32_t drawn = rightToLeft ? char32_t(u_charMirror(UChar32(c))) : c;
            const int glyph = font.glyphFor(drawn);
            float advance = 0;
            mu::guard([&](fz_context *ctx) { advance = fz_advance_glyph(ctx, font.handle(), glyph, 0); });
            add(font, glyph, QPointF(pen, 0), QString::fromUcs4(&c, 1));
            pen += advance;
        }
    }

    void placeShaped(qsizetype from, qsizetype to, const Font &font, const HarfBuzzFont &hb, bool rightToLeft)
    {
        const std::unique_ptr<hb_buffer_t, decltype(&hb_buffer_destroy)> buffer(hb_buffer_create(),
                                                                                hb_buffer_destroy);
        // The whole text as context, so that letters join across a change of font.
        hb_buffer_add_utf16(buffer.get(), reinterpret_cast<const uint16_t *>(m_text.utf16()),
                            int(m_text.size()), unsigned(from), int(to - from));
        hb_buffer_set_direction(buffer.get(), rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        hb_buffer_guess_segment_properties(buffer.get());
        // Marks keep clusters of their own, so each glyph names the characters it draws.
        hb_buffer_set_cluster_level(buffer.get(), HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
        hb_shape(hb.font.get(), buffer.get(), nullptr, 0);
        unsigned int count = 0;
        const hb_glyph_info_t *infos = hb_buffer_get_glyph_infos(buffer.get(), &count);
        const hb_glyph_position_t *positions = hb_buffer_get_glyph_positions(buffer.get(), &count);

        // Each cluster's characters run to the next cluster's start.
        std::vector<unsigned> starts;
        for (unsigned i = 0; i < count; ++i)
            starts.push_back(infos[i].cluster);
        std::sort(starts.begin(), starts.end());
        starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
        const auto textOf = [&](unsigned cluster) {
            const auto next = std::upper_bound(starts.begin(), starts.end(), cluster);
            const qsizetype end = next == starts.end() ? to : qsizetype(*next);
            return m_text.mid(qsizetype(cluster), end - qsizetype(cluster));
        };
        // The first glyph of a cluster in logical order stands for its characters.
        std::vector<QString> texts(count);
        std::vector<bool> named(starts.size(), false);
        for (unsigned k = 0; k < count; ++k) {
            const unsigned i = rightToLeft ? count - 1 - k : k;
            const std::size_t place = std::size_t(
                std::lower_bound(starts.begin(), starts.end(), infos[i].cluster) - starts.begin());
            if (!named[place]) {
                named[place] = true;
                texts[i] = textOf(infos[i].cluster);
            }
        }
        const double em = double(hb.unitsPerEm);
        for (unsigned i = 0; i < count; ++i) {
            add(font, int(infos[i].codepoint),
                QPointF(pen + positions[i].x_offset / em, positions[i].y_offset / em), texts[i]);
            pen += positions[i].x_advance / em;
        }
    }

    const QString &m_text;
    FontChoice &m_fonts;
    std::map<fz_font *, std::unique_ptr<HarfBuzzFont>> m_harfBuzz;
};

struct BidiCloser {
    void operator()(UBiDi *bidi) const { ubidi_close(bidi); }
};

} // namespace

ShapedText ShapedText::shape(const QString &text, const Font &font, bool rightToLeft)
{
    FontChoice fonts(font);
    // The font of each unit of the text (both of a surrogate pair).
    std::vector<int> fontOf(size_t(text.size()), 0);
    int previous = -1;
    for (qsizetype i = 0; i < text.size();) {
        const char32_t c = codePointAt(text, i);
        previous = fonts.pick(c, previous);
        for (qsizetype k = 0; k < unitsOf(c); ++k)
            fontOf[size_t(i + k)] = previous;
        i += unitsOf(c);
    }

    Layout layout(text, fonts);
    UErrorCode error = U_ZERO_ERROR;
    const std::unique_ptr<UBiDi, BidiCloser> bidi(ubidi_openSized(int32_t(text.size()), 0, &error));
    if (U_SUCCESS(error))
        ubidi_setPara(bidi.get(), reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()),
                      rightToLeft ? UBIDI_RTL : UBIDI_LTR, nullptr, &error);
    const int32_t runs = U_SUCCESS(error) ? ubidi_countRuns(bidi.get(), &error) : 0;
    if (U_FAILURE(error) || runs <= 0) {
        // Not ordered: the text as it stands, in the paragraph's direction.
        if (!text.isEmpty())
            layout.place(0, text.size(), 0, rightToLeft);
    }
    for (int32_t run = 0; U_SUCCESS(error) && run < runs; ++run) {
        int32_t start = 0;
        int32_t length = 0;
        const bool runRightToLeft = ubidi_getVisualRun(bidi.get(), run, &start, &length) == UBIDI_RTL;
        // The run's pieces of one font, in logical order; set from its far end when it reads right
        // to left.
        std::vector<std::pair<qsizetype, qsizetype>> pieces;
        for (qsizetype i = start; i < start + length;) {
            qsizetype end = i + 1;
            while (end < start + length && fontOf[size_t(end)] == fontOf[size_t(i)])
                ++end;
            pieces.emplace_back(i, end);
            i = end;
        }
        if (runRightToLeft)
            std::reverse(pieces.begin(), pieces.end());
        for (const auto &[from, to] : pieces)
            layout.place(from, to, fontOf[size_t(from)], runRightToLeft);
    }
    ShapedText shaped;
    shaped.m_glyphs = std::move(layout.glyphs);
    shaped.m_advance = layout.pen;
    return shaped;
}

QString ShapedText::undrawable() const
{
    QString missing;
    for (const ShapedGlyph &glyph : m_glyphs) {
        if (glyph.glyph != 0)
            continue;
        for (const char32_t c : glyph.text.toUcs4()) {
            const bool visible = !u_isspace(UChar32(c)) && !u_iscntrl(UChar32(c)) &&
                                 !u_hasBinaryProperty(UChar32(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
            if (visible)
                missing += QString::fromUcs4(&c, 1);
        }
    }
    return missing;
}

} // namespace platform
