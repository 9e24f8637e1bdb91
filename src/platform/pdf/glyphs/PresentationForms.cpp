/*
 * Replaces a presentation form by its ordinary letters, using Unicode's compatibility
 * normalization, for a fixed set of code ranges.
 */
#include "platform/pdf/glyphs/PresentationForms.h"

#include <QList>
#include <QString>

namespace platform::detail {

namespace {

bool isPresentationForm(char32_t c)
{
    // U+FDD0 to U+FDEF are noncharacters, and the Arabic B range stops short of U+FEFF, the byte
    // order mark.
    return (c >= 0xfb1d && c <= 0xfdff && !(c >= 0xfdd0 && c <= 0xfdef)) // Hebrew, Arabic A
           || (c >= 0xfe70 && c <= 0xfefe)                                // Arabic B
           || (c >= 0xfe10 && c <= 0xfe19) || (c >= 0xfe30 && c <= 0xfe4f) // vertical forms
           || (c >= 0x2f00 && c <= 0x2fdf);                               // Kangxi radicals
}

} // namespace

std::optional<std::u32string> lettersOfPresentationForm(char32_t c)
{
    if (!isPresentationForm(c))
        return std::nullopt;
    // U+FEFB, a lam-alef ligature, comes back as the two letters U+0644 and U+0627.
    const QString letters = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_KC);
    std::u32string result;
    for (const char32_t letter : letters.toUcs4())
        result.push_back(letter);
    // A form that normalization leaves as it was has no other letters to offer.
    if (result.empty() || (result.size() == 1 && result.front() == c))
        return std::nullopt;
    return result;
}

} // namespace platform::detail
