// The rows of a table as the bands of the page its cells fill. The lines of one cell stand one
// line step apart, closer than the rows of the table, and may share their cells (Continuation:
// no number under a number; lines of several cells each wrapped); a line that lies within the
// height of a cell beside it that spans several lines (set at its top, its middle or its bottom)
// belongs to that cell's row. A label spanning rows, set between them, belongs to the first: two
// cells of one line each, on lines that each fill several columns, never make their lines one row,
// and a line of one cell between two such lines that leave its column empty, or of cells all in
// the leading columns the two leave empty (a row header of two columns), those no further apart
// than kTableGap row pitches, joins the line over it
// (TableRows.ALabelSetBetweenTheRowsItSpansBelongsToTheFirst,
// TableRows.LabelsInTheLeadingColumnsSetBetweenTheRowsTheySpanBelongToTheFirst).
#pragma once

#include "tables/TablePieces.h"

namespace tables {

// The rows that the lines (one cell row per line of text, top down) make.
CellGrid rowBands(CellGrid lines);

} // namespace tables
