// Which rows of a page's text make a table, without a ruled grid. Rows of two or more runs that
// follow each other make one, with the lines of one run among them (the lines of a tall cell); a
// line of one run that crosses the columns of the rows around it (a heading) ends it, and so does
// a vertical gap of more than 1.5 × the row pitch (the usual baseline distance of its rows; 3 ×
// where a rule stands in the gap). Rows are the bands their cells fill (RowBands), or those
// horizontal rules part. A line over the table that a rule or a wide gap parts from it, or one
// under it, that crosses its columns is none of its rows; a header centred over some of its
// columns right over it is one.
// A block of rows that each fill the same columns (label/value pairs) next to rows that use another
// number of columns is a table of its own. Columns of full lines of running text, two or more, are
// no table, nor is a list: numbers or bullets beside items of running text.
#pragma once

#include "platform/pdf/PdfRuling.h"
#include "tables/TablePieces.h"

namespace tables {

// The page's candidate tables, top down.
std::vector<Candidate> tablesOf(std::vector<Row> rows, const std::vector<platform::PdfRuling> &rulings,
                            const TextUnits &units);

// The tables a candidate's cells (a row per line) make: lines joined into rows, split where a row
// of a single cell is left, without tables of running text.
std::vector<CellGrid> finishedTables(CellGrid grid, const std::vector<platform::PdfRuling> &rulings,
                                     const TextUnits &units);

} // namespace tables
