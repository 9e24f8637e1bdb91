// A loaded font for drawing text into PDF content, found by PostScript name through the font
// resolver (never fails: a base-14 font stands in). Metrics are fractions of the em; the
// descender is negative. A handle: copies share the font. It belongs to no document; a drawing
// that uses it keeps the handle until MuPDF lets go of the font.
#pragma once

#include "platform/pdf/glyphs/FontDescription.h"

#include <QString>

#include <memory>
#include <optional>

struct fz_font;

namespace platform {

class Font {
public:
    static Font resolve(const QString &postScriptName);
    // A font not installed is stood in for by the base-14 font nearest to description.
    static Font resolve(const QString &postScriptName, const FontDescription &description);

    // An installed font of description's look that has the character c, for text the font
    // lacks; none when no installed font has it. Fonts whose glyphs a PDF cannot name (a face of
    // a collection) are passed over.
    static std::optional<Font> covering(char32_t c, const FontDescription &description);

    QString postScriptName() const; // of the font actually loaded
    double ascender() const;
    double descender() const;
    double advance(const QString &text) const; // width of the text at size 1
    // The glyph the font's character map gives c; 0 when it has none.
    int glyphFor(char32_t c) const;
    bool covers(char32_t c) const { return glyphFor(c) != 0; }
    // Whether a PDF drawn with it names its glyphs by id, so that any glyph of it (a shaped
    // form, a ligature) can be drawn; else only the glyphs of characters are.
    bool drawsAnyGlyph() const;
    // The look it was resolved for, which a stand-in for missing characters keeps.
    const FontDescription &description() const { return m_description; }
    // The face's place in its file (a collection holds several).
    int faceIndex() const { return m_faceIndex; }

    fz_font *handle() const { return font.get(); }

private:
    std::shared_ptr<fz_font> font;
    FontDescription m_description;
    int m_faceIndex = 0;
};

} // namespace platform
