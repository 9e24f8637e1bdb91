// Which rows of a page's text make a table, without a ruled grid. Rows of two or more runs that
// follow each other make one, with the close lines below a row that may continue its cells; a
// vertical gap of more than 1.5 × the row pitch (the usual baseline distance of its rows) ends it.
// A line closer than 0.8 × the row pitch below a row, whose text stands only in columns the row
// fills, continues those cells; any other row of one cell ends the table, and is left out.
// A block of rows that each fill the same columns (label/value pairs) next to rows that use another
// number of columns is a table of its own. Columns of full lines of running text, two or more, are
// no table. Internal to table detection.
#pragma once

#include "pagetools/TablePieces.h"
#include "platform/pdf/PdfRuling.h"

namespace PDFTools::detail {

// The page's candidate tables, top down.
std::vector<Table> tablesOf(std::vector<Row> rows);

// Rows that continue the cells of the row above joined into them. Keyed: a row that leaves the
// first column empty under a row that fills it continues that row at any distance.
CellGrid joinContinuations(CellGrid grid, bool keyed);

// The tables a candidate's cells make: continuation lines joined into the cells above, split at
// rows of a single cell (left out), without tables of running text.
// Where horizontal rules part most of its rows, a line between two rules that leaves the first
// column empty continues the row above at any distance.
std::vector<CellGrid> finishedTables(CellGrid grid, const std::vector<platform::PdfRuling> &rulings);

} // namespace PDFTools::detail
