// Double rules: two parallel rulings closer than a line of text (kDoubleRule em) with no text
// between them are one rule, as a reader sees a frame or a header's underline drawn twice. Read as
// two they would make an empty row or column between them, or part a table where its header ends.
#pragma once

#include "platform/pdf/PdfRuling.h"
#include "tables/TextUnits.h"
#include "tables/Word.h"

#include <vector>

namespace tables {

// The rulings with each double rule as one: its middle, over both lines' length. Words are the
// page's, which (indices) those that are text.
std::vector<platform::PdfRuling> joinedDoubleRules(std::vector<platform::PdfRuling> rulings,
                                                   const std::vector<Word> &words, const std::vector<int> &which,
                                                   const TextUnits &units);

} // namespace tables
