// Which rows of a page's text make a table, without a ruled grid. Rows of two or more runs that
// follow each other make one, with the lines of one run among them (the lines of a tall cell); a
// line of one run that crosses the columns of the rows around it (a heading) ends it, and so does
// a vertical gap of more than kTableGap row pitches (kRuledGap where a rule stands in the gap), and
// a rule under a table of several rows with a block under it that does not follow its columns (a
// totals block). Rows are the bands their cells fill (RowBands), each band between two rules parted
// by its own lines, continuation lines joined (Continuation). A line over the table that a rule or a
// wide gap parts from it, or one under it, that crosses its columns is none of its rows; a header
// centred over some of its columns right over it, or with rules of its own under its spans whatever
// parts it (TableRows.AOneWordHeaderOverColumnsStandsInTheFirstOfThem), in the size of the cells
// around it, is one (a
// title set larger is none: TableRows.ALineSetLargerOverTheColumnsIsATitleNotAHeader). Text beside
// the table is none of its rows: a line of running text starting left of the columns of the rows
// around it (TableTextBeside.RunningTextStartingLeftOfTheColumnsIsNoCell), and over a table the
// short last line of a paragraph, right under its line (within kLinePitch of its height) and
// starting where it does (TableTextBeside.AParagraphsLastLineOverTheHeaderIsTheParagraphs). A row of one cell
// in the first column between blocks of rows that share their columns is a section row of the table;
// elsewhere a row of one cell parts two tables and is text outside them. A line of one run that crosses the
// columns but starts where the first column starts, between rows of as many runs, is such a row, not a
// heading: a section's name spread from the first column
// (TableRows.ASectionsNameSpreadFromTheFirstColumnIsASectionRow). A single row set off by such a gap over a
// block of rows (a header) or under one (a totals row), two of its texts starting or ending where
// the block's do, joins it (TableRows.AHeaderOrTotalsRowSetOffByABlankLineJoinsTheTable).
// A block of label/value pairs (rows that each fill the same two columns) next to rows that use
// another number of columns is a table of its own. Columns of full lines of running text, two or
// more, are no table, nor is a list: numbers or bullets beside items of running text.
#pragma once

#include "platform/pdf/PdfRuling.h"
#include "tables/TablePieces.h"

namespace tables {

// The page's candidate tables, top down.
std::vector<Candidate> tablesOf(std::vector<Row> rows, const std::vector<platform::PdfRuling> &rulings,
                                const TextUnits &units);

// The tables a candidate's cells (a row per line) make: lines joined into rows, split where a row
// of a single cell that is no section row stands, without tables of running text.
std::vector<CellGrid> finishedTables(CellGrid grid, const std::vector<platform::PdfRuling> &rulings,
                                     const TextUnits &units);

} // namespace tables
