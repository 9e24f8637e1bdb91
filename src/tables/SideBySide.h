// Tables side by side: a table's lines, before they make its rows, read as the tables set beside
// each other that they are. Where a white strip runs down the table with two columns or more on each
// side and each side's first column holds labels, the sides are two tables when a reader sees them
// apart: a rule of the table ends in the strip (each table's rules end at its own edges), one side
// reads as running text or a list (a text box beside a table, ProseBlock), or the strip is wider
// than kSideBySide times every other strip between its columns; never when a rule runs across it
// (one table, its rules across all its columns). Label/value pairs start at their first column of
// labels (each ending with a colon): lines of text before it (an address beside an invoice's
// number and dates) are beside the pairs. Each side then makes its own rows, so tables whose rows
// stand at different heights keep theirs.
#pragma once

#include "platform/pdf/PdfRuling.h"
#include "tables/TablePieces.h"
#include "tables/TextUnits.h"

#include <vector>

namespace tables {

// The table's lines (alignedCells) as the tables they are, left to right; the table alone when it
// is one.
std::vector<CellGrid> sideBySide(CellGrid grid, const std::vector<platform::PdfRuling> &rulings,
                                 const TextUnits &units);

} // namespace tables
