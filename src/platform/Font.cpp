/*
 * Turns a PostScript name into a loaded MuPDF font and measures text with it. resolve() tries the
 * font file named by the resolver and falls back to a base-14 font; the other methods query the
 * loaded font under the MuPDF lock.
 */
#include "platform/Font.h"

#include "platform/FontResolver.h"
#include "platform/MuHandles.h"

#include <QList>

namespace platform {

Font Font::resolve(const QString &postScriptName)
{
    const mu::Lock lock;
    const FontSource source = resolveFont(postScriptName);
    fz_font *loaded = nullptr;
    if (!source.file.isEmpty()) {
        // The byte arrays are built outside the guarded body, where a longjmp cannot skip their
        // destructors.
        const QByteArray path = source.file.toLocal8Bit();
        const QByteArray name = source.postScriptName.toUtf8();
        const int index = source.index;
        try {
            mu::guard([&](fz_context *ctx) {
                // A null name lets MuPDF take the name from the file itself.
                loaded = fz_new_font_from_file(ctx, name.isEmpty() ? nullptr : name.constData(),
                                               path.constData(), index, 0);
            });
        } catch (const PdfError &) {
            loaded = nullptr; // unreadable file: fall back below
        }
    }
    if (!loaded) {
        const QByteArray name =
            (source.base14.isEmpty() ? QStringLiteral("Helvetica") : source.base14).toLatin1();
        // No fallback follows, so an error here reaches the caller as a PdfError.
        mu::guard([&](fz_context *ctx) { loaded = fz_new_base14_font(ctx, name.constData()); });
    }
    Font font;
    font.font = std::shared_ptr<fz_font>(loaded, mu::Drop());
    return font;
}

QString Font::postScriptName() const
{
    const mu::Lock lock;
    return QString::fromUtf8(fz_font_name(mu::context(), font.get()));
}

double Font::ascender() const
{
    const mu::Lock lock;
    return fz_font_ascender(mu::context(), font.get());
}

double Font::descender() const
{
    const mu::Lock lock;
    return fz_font_descender(mu::context(), font.get());
}

// The width is for size 1, without kerning: glyphs of 0.5 and 0.25 give 0.75, which is 9 points at
// size 12. toUcs4 joins surrogate pairs, so each code point is measured once.
double Font::advance(const QString &text) const
{
    const mu::Lock lock;
    fz_context *ctx = mu::context();
    double width = 0;
    for (const char32_t code : text.toUcs4()) {
        const int glyph = fz_encode_character(ctx, font.get(), int(code));
        float advance = 0;
        mu::guard([&](fz_context *c) { advance = fz_advance_glyph(c, font.get(), glyph, 0); });
        width += advance;
    }
    return width;
}

} // namespace platform
