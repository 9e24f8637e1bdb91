#include "platform/pdf/drawing/Font.h"

#include "platform/pdf/drawing/FontResolver.h"
#include "platform/pdf/mu/MuHandles.h"

#include <QList>

#include <mutex>

namespace platform {

Font Font::resolve(const QString &postScriptName)
{
    return resolve(postScriptName, FontDescription::fromName(postScriptName));
}

namespace {

// The font of source, or null when its file cannot be read.
fz_font *loadFile(const FontSource &source)
{
    const QByteArray path = source.file.toLocal8Bit();
    const QByteArray name = source.postScriptName.toUtf8();
    const int index = source.index;
    fz_font *loaded = nullptr;
    try {
        mu::guard([&](fz_context *ctx) {
            loaded = fz_new_font_from_file(ctx, name.isEmpty() ? nullptr : name.constData(), path.constData(),
                                           index, 0);
        });
    } catch (const PdfError &) {
        loaded = nullptr;
    }
    return loaded;
}

} // namespace

Font Font::resolve(const QString &postScriptName, const FontDescription &description)
{
    const mu::Use use(mu::processContext());
    const FontSource source = resolveFont(postScriptName, description);
    fz_font *loaded = source.file.isEmpty() ? nullptr : loadFile(source); // unreadable: fall back below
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
    font.m_description = description;
    font.m_faceIndex = source.file.isEmpty() || loaded == nullptr ? 0 : source.index;
    return font;
}

std::optional<Font> Font::covering(char32_t c, const FontDescription &description)
{
    const mu::Use use(mu::processContext());
    for (const FontSource &source : fontsCovering(c, description)) {
        fz_font *loaded = loadFile(source);
        if (!loaded)
            continue;
        Font font;
        font.font = std::shared_ptr<fz_font>(loaded, [](fz_font *f) {
            const mu::Use use(mu::processContext());
            fz_drop_font(mu::context(), f);
        });
        font.m_description = description;
        font.m_faceIndex = source.index;
        if (font.covers(c) && font.drawsAnyGlyph())
            return font;
    }
    return std::nullopt;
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

int Font::glyphFor(char32_t c) const
{
    const mu::Use use(mu::processContext());
    int glyph = 0;
    try {
        mu::guard([&](fz_context *ctx) { glyph = fz_encode_character(ctx, font.get(), int(c)); });
    } catch (const PdfError &) {
        glyph = 0;
    }
    return glyph;
}

bool Font::drawsAnyGlyph() const
{
    // As the PDF writer decides: a face it cannot embed whole is written by character codes.
    return !fz_font_flags(font.get())->ft_substitute && pdf_font_writing_supported(font.get());
}

} // namespace platform
