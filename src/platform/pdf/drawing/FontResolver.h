// Finds an installed font for a PostScript font name: fontconfig by exact PostScript name, then by
// family name, then an installed stand-in for fonts the application names that Linux lacks
// (script fonts, a narrow sans), then one of the base-14 fonts nearest in kind (serif,
// monospace, sans; bold, italic) to the font's description, or to what its name tells. Every
// name resolves; the stored name stays the caller's.
#pragma once

#include "platform/pdf/glyphs/FontDescription.h"

#include <QString>

#include <vector>

namespace platform {

struct FontSource {
    QString file;           // a font file found through fontconfig, or empty
    int index = 0;          // face in that file
    QString postScriptName; // of that face
    QString base14;         // a base-14 name when no file was found

    bool operator==(const FontSource &) const = default;
};

FontSource resolveFont(const QString &postScriptName);
FontSource resolveFont(const QString &postScriptName, const FontDescription &description);
// Installed fonts that have the character c, the nearest to description's look first (single
// font files before collections); empty when none has it.
std::vector<FontSource> fontsCovering(char32_t c, const FontDescription &description);

} // namespace platform
