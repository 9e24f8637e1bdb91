// Glyphs whose fonts map them to Unicode's presentation forms: a joined Arabic letter or a
// ligature of two, a Hebrew letter with its points, a CJK punctuation mark or bracket set for
// vertical text, a Kangxi radical drawn for the ideograph it looks like. A person reads (and types)
// the letters themselves. Private to src/platform/.
#pragma once

#include <optional>
#include <string>

namespace platform::detail {

// The letters that presentation form c stands for; none when c is no presentation form.
std::optional<std::u32string> lettersOfPresentationForm(char32_t c);

} // namespace platform::detail
