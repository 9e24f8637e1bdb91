// Folding for search: case folded and the diacritics of scripts that write them as optional dropped
// (Latin, Greek and Cyrillic accents, Hebrew points, Arabic harakat), so "ovrig" matches "Övrig";
// the marks that are letters of Thai and the Indic scripts stay, so "น้า" never finds "น้ำ"; characters
// nobody sees (direction marks, joiners and non-joiners) dropped and a minus sign read as the
// hyphen-minus typed for it.
// Private to src/platform/.
#pragma once

#include <QString>

namespace platform::detail {

// The folded form of one character (empty when it is only a combining mark).
QString foldForSearch(char32_t code);
QString foldForSearch(const QString &text);

} // namespace platform::detail
