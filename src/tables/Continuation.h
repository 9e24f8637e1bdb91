// A continuation line: a line of a table that continues the cells of the row above it (the next
// line of a wrapped cell) instead of starting a row. The one definition the reader uses: a line
// that is no section row continues the row above when it fills only columns that row fills, and
// fewer of them, and stands closer under it than kContinuation × the row pitch; and so does a line
// of one cell outside the first column between two rows, however far under the row of several
// above it. A line at a row's distance that leaves the first column empty is a row (a group's rows
// under its section row).
#pragma once

#include "tables/TablePieces.h"

namespace tables {

// between: another row follows line.
bool continues(const CellRow &line, const CellRow &above, double pitch, bool between);

// Row grown by the line below it, each column's text by the line's.
void joinInto(CellRow &row, const CellRow &below);
// The lines of rows [first, last) as one row, each column's lines joined top down.
CellRow joinedRows(CellGrid::const_iterator first, CellGrid::const_iterator last);

// Each line joined into the row above it when it continues it (the row pitch from the lines' own
// distances).
CellGrid joinContinuations(CellGrid grid);

} // namespace tables
