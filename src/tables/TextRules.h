// Lines a page draws with characters, as printouts and OCR text layers do: a text line made only
// of "-", "=", "_", "─" or "━" (spaces, and the "+" or "|" where it meets a column's rule, aside) is
// a horizontal rule, and "|", "¦" or "│" stacked down kStackedBars lines or more within half a
// character width of one x a vertical one. A bar standing alone in a gap between the runs of its
// line (a scanned line read in only some rows) is a rule that high; one a word space from its
// neighbours is text ("SMS | E-post"). A bar on which text of another row stands, within the white
// the bar stands in on its own row (between the stack's first and last row; for a bar of its own,
// in the nearest row over or under it), is a cell of that column: a timetable's "does not stop".
// TableTextRules.ABarWhereItsColumnHoldsTextIsACell. Dot leaders ("Damklippning……30 min") are no text either:
// a run of kLeaderDots dots or more from a text of a line to the next (a word space from either at
// most) parts them as a rule that high in its middle would.
#pragma once

#include "platform/pdf/PdfRuling.h"
#include "tables/TextUnits.h"
#include "tables/Word.h"

#include <vector>

namespace tables {

// The dots a leader character sets ("." and "·" one, "…" three); none for any other character.
int leaderDots(char32_t code);

// The words that draw rules or leaders, ascending; their rulings are added to rulings.
std::vector<int> takeTextRules(const std::vector<Word> &words, std::vector<platform::PdfRuling> &rulings,
                               const TextUnits &units);

} // namespace tables
