#include "platform/pdf/Font.h"

#include "platform/pdf/FontResolver.h"
#include "platform/pdf/MuHandles.h"

#include <QList>

#include <mutex>

namespace platform {

Font Font::resolve(const QString &postScriptName)
{
    return resolve(postScriptName, FontDescription::fromName(postScriptName));
}

Font Font::resolve(const QString &postScriptName, const FontDescription &description)
{
    const mu::Use use(mu::processContext());
    const FontSource source = resolveFont(postScriptName, description);
    fz_font *loaded = nullptr;
    if (!source.file.isEmpty()) {
        const QByteArray path = source.file.toLocal8Bit();
        const QByteArray name = source.postScriptName.toUtf8();
        const int index = source.index;
        try {
            mu::guard([&](fz_context *ctx) {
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
        // MuPDF keeps each built-in font in the context's font table, filled without a lock, and
        // every thread's process context shares that table: two threads filling one entry at
        // once would each make the font, and one of them would never be freed.
        static std::mutex builtIn;
        const std::lock_guard<std::mutex> held(builtIn);
        mu::guard([&](fz_context *ctx) { loaded = fz_new_base14_font(ctx, name.constData()); });
    }
    Font font;
    font.font = std::shared_ptr<fz_font>(loaded, [](fz_font *f) {
        const mu::Use use(mu::processContext());
        fz_drop_font(mu::context(), f);
    });
    return font;
}

QString Font::postScriptName() const
{
    const mu::Use use(mu::processContext());
    return QString::fromUtf8(fz_font_name(mu::context(), font.get()));
}

double Font::ascender() const
{
    const mu::Use use(mu::processContext());
    return fz_font_ascender(mu::context(), font.get());
}

double Font::descender() const
{
    const mu::Use use(mu::processContext());
    return fz_font_descender(mu::context(), font.get());
}

double Font::advance(const QString &text) const
{
    const mu::Use use(mu::processContext());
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
