// Folding for search: case folded and diacritics dropped, so "ovrig" matches "Övrig"; direction
// marks dropped and a minus sign read as the hyphen-minus typed for it.
// Private to src/platform/.
#pragma once

#include <QString>

namespace platform::detail {

// The folded form of one character (empty when it is only a combining mark).
QString foldForSearch(char32_t code);
QString foldForSearch(const QString &text);

} // namespace platform::detail
