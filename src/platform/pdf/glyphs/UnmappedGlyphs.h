// Text for the glyphs of one page that MuPDF leaves without Unicode: U+FFFD where it found no
// mapping, or a private-use code point. The font often knows better: its ToUnicode CMap holds
// entries MuPDF's parser drops, and glyph names (the encoding's, then the font program's) name
// the character. Built for one reading of a page, under the MuPDF lock. Private to src/platform/.
#pragma once

#include "platform/pdf/glyphs/PageFontNames.h"
#include "platform/pdf/glyphs/ToUnicodeMap.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace platform::detail {

class UnmappedGlyphs {
public:
    UnmappedGlyphs(pdf_document *doc, pdf_page *page, const PageFontNames &fonts);
    ~UnmappedGlyphs();
    UnmappedGlyphs(const UnmappedGlyphs &) = delete;
    UnmappedGlyphs &operator=(const UnmappedGlyphs &) = delete;

    // U+FFFD or a private-use code point.
    static bool isUnmapped(int c);
    // The text of ch, whose character isUnmapped; nullopt keeps MuPDF's character. An empty
    // text: the glyph stands for no text.
    std::optional<std::u32string> textOf(const fz_stext_char &ch);

    struct Glyph {
        fz_font *font;
        float x, y; // the glyph's origin on the page as MuPDF reads it
        int gid;
        int ucs;
    };

private:
    struct Font;
    Font *fontOf(fz_font *font);
    // The text of glyph gid of glyphs, which MuPDF reads as ucs; font is what the page says of it.
    std::optional<QString> textOfGlyph(fz_font *glyphs, Font &font, int gid, int ucs);

    pdf_document *doc;
    pdf_page *page;
    const PageFontNames &names;
    bool recorded = false;
    std::vector<Glyph> glyphs; // sorted by font and origin
    std::map<const fz_font *, std::unique_ptr<Font>> fonts;
};

} // namespace platform::detail
