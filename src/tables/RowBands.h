// The rows of a table as the bands of the page its cells fill. The lines of one cell stand one
// line step apart, closer than the rows of the table; a line that lies within the height of a
// cell beside it that spans several lines (set at its top, its middle or its bottom) belongs to
// that cell's row.
#pragma once

#include "tables/TablePieces.h"

namespace tables {

// The rows that the lines (one cell row per line of text, top down) make.
CellGrid rowBands(CellGrid lines);

} // namespace tables
