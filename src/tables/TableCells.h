// A table's cells as the export writes them: each cell's text, and its number read with the
// other cells of its column, else of its table (see CellNumber). Typing never changes a value: in a
// column where a cell can only be a time ("06.25" with its leading zero, "9:40"), every clock time
// stays text ("10.40" is no 10.4, "14.00" no 14); where more of the column's numbers are written
// one way, decimal comma or decimal point, than the other, each cell is read that way alone (a
// "10.40" among decimal commas stays text); else each cell reads its own one way, and one that reads
// two ways as its table leans. TableColumns.TypingNeverChangesAValue
#pragma once

#include "tables/Table.h"
#include "tables/TablePieces.h"

namespace tables {

Table tableCellsOf(const CellGrid &grid);

} // namespace tables
