// Folding for search at the cost of a table look-up: what detail::foldForSearch gives each
// character, worked out once per block of 256 characters the first time one of them is met, and
// kept for the process's life. Any thread.
// Private to src/platform/.
#pragma once

#include <QString>

namespace platform::detail {

// The folded form of one character: size UTF-16 units at units (none for what search ignores).
struct FoldedUnits {
    const char16_t *units = nullptr;
    int size = 0;
};

// Exactly what foldForSearch(code) gives; valid for the process's life.
FoldedUnits foldedUnits(char32_t code);

// Appends the folded form of code to out.
inline void appendFolded(QString &out, char32_t code)
{
    const FoldedUnits folded = foldedUnits(code);
    out.append(reinterpret_cast<const QChar *>(folded.units), folded.size);
}

} // namespace platform::detail
