// Reading text out of glyph names, following the Adobe Glyph List conventions: the part before
// the first period, split at underscores into components, each a name of the list, "uni" with
// groups of four hex digits or "u" with four to six. TeX's formula fonts add their own: a glyph
// of the list with a size after it ("summationtext", "parenleftbigg") and the pieces of large
// delimiters. Private to src/platform/.
#pragma once

#include <QString>

#include <optional>

namespace platform::detail {

// The text the name stands for; nullopt when a component names nothing (such as "g618").
std::optional<QString> textOfGlyphName(const char *name);

} // namespace platform::detail
