// A continuation line: a line of a table that continues the cells of the row above it (the next
// line of a wrapped cell) instead of starting a row. A row's first line is told from its
// continuation lines by what the table's rows share: a column of numbers holds one number a row,
// so a line holding a number under a number starts a row (TableRows.RowsUnderGroupRulesAreRowsOfTheirOwn);
// and a cell wraps only where its next word would not fit on its line in its column. The one
// definition the reader uses: a line that is no section row, fills only columns the row above
// fills, and fewer of them, and holds no number under one of that row's numbers continues it when
// it stands closer under it than kContinuation × the row pitch, or, in a table that sets its rows
// as close as the lines of a cell (no room between rows), a line of several cells within a line
// step of its size (kLineStep) where each of its texts would not have fit on the line over it
// (TableRows.WrappedRowsWithoutRoomBetweenThemComeApart); and so does a line of one cell outside
// the first column between two rows, however far under the row of several above it, or under the
// table's last row within a line step of its size (TableRows.TheLastRowsWrappedCellKeepsItsLastLine).
// A line at a row's distance that leaves the first column empty is a row (a group's rows under its
// section row).
#pragma once

#include "tables/TablePieces.h"

#include <vector>

namespace tables {

// Whether two lines, one over the other, may hold lines of the same cells: the one that fills
// fewer columns fills only columns the other fills, and no column holds a number on both.
bool mayShareCells(const CellRow &upper, const CellRow &lower);
// Whether a cell of upper, in a column lower leaves empty, sits lower than upper's texts over
// lower's by kLeastStep of their size: a label centred on the rows it spans.
bool spannedBy(const CellRow &upper, const CellRow &lower);
// Whether each text of lower under a text of upper would not have fit after it on upper's line in
// its column (columns: each column's extent over the table), and one does: lower holds wrapped
// lines of upper's cells.
bool wrapsOn(const CellRow &lower, const CellRow &upper, const std::vector<Span> &columns);
// Each column's extent over the lines.
std::vector<Span> columnExtents(const CellGrid &lines);

// between: another row follows line.
bool continues(const CellRow &line, const CellRow &above, double pitch, bool between,
               const std::vector<Span> &columns);

// Row grown by the line below it, each column's text by the line's.
void joinInto(CellRow &row, const CellRow &below);
// The lines of rows [first, last) as one row, each column's lines joined top down.
CellRow joinedRows(CellGrid::const_iterator first, CellGrid::const_iterator last);

// Each line joined into the row above it when it continues it (the row pitch from the lines' own
// distances).
CellGrid joinContinuations(CellGrid grid);

} // namespace tables
