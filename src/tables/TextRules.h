// Lines a page draws with characters, as printouts and OCR text layers do: a text line made only
// of "-", "=", "_", "─" or "━" (spaces, and the "+" or "|" where it meets a column's rule, aside) is
// a horizontal rule, and "|", "¦" or "│" stacked
// down three or more lines within half a character width of one x a vertical one. A bar standing
// alone between the words of a line (a scanned line read in only some rows) is a rule that high.
// They become rulings and leave the words, so no rule is ever a cell's text or a column of cells.
// Internal to table detection.
#pragma once

#include "pdf/PDFTextWord.h"
#include "platform/pdf/PdfRuling.h"

#include <vector>

namespace PDFTools::detail {

// Moves the rules words draw into rulings.
void takeTextRules(std::vector<PDFTextWord> &words, std::vector<platform::PdfRuling> &rulings);

} // namespace PDFTools::detail
