// The rows of a table as the bands of the page its cells fill. The lines of one cell stand one
// line step apart, closer than the rows of the table; a line that lies within the height of a
// cell beside it that spans several lines (set at its top, its middle or its bottom) belongs to
// that cell's row. A line of one cell alone between two rows continues the row above it: no text
// inside a table is left out. Internal to table detection.
#pragma once

#include "tables/TablePieces.h"

namespace PDFTools::detail {

// The usual distance between consecutive rows: the median of the upper half of the distances,
// as the lines of a wrapped cell stand closer than rows.
double rowPitch(std::vector<double> distances);

// The rows that the lines (one cell row per line of text, top down) make.
CellGrid rowBands(CellGrid lines);

// The lines of rows [first, last) as one row, each column's lines joined top down.
CellRow joinedRows(CellGrid::const_iterator first, CellGrid::const_iterator last);

} // namespace PDFTools::detail
