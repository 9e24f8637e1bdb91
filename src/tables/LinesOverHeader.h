// Lines over a table's header that are none of the table: a statement's account lines, a form's
// fields, set with labels and values where the table's columns start. They share rows of several
// runs with it, so they reach the column stage with it, where a value of theirs crossing the gap
// between two columns would join those columns for every row and push the header down among them.
// They are told from the table by its body's columns (read from the rows under the header alone):
// a full header (one run over each column, none over two; a run over none heads a column the rows
// read leave empty) stands right under them, and a word of theirs runs past an edge every cell of
// a column shares, its run reaching on into the next column ("saldo" in "Ingående saldo 22 670,35"
// past right-aligned amounts into the balances, "8327-9," past left-aligned texts' start), from
// the side the table reads from (its letters say which). A header of two levels stays whole: an
// upper level is centred on the columns it spans, or fills every column itself. Over a body of one
// row, which shows no shared edge, or past the lines tried as a header, no line is parted off: they
// stay rows of the table, every word in a cell.
// TableRows.LinesOverAFullHeaderThatCrossItsColumnsAreNoneOfTheTable, TableLinesOverHeaderSweep
#pragma once

#include "platform/pdf/PdfRuling.h"
#include "tables/TablePieces.h"

namespace tables {

// How many of the candidate's first rows stand over its header and are none of its rows.
std::size_t linesOverHeader(const Candidate &candidate, const std::vector<platform::PdfRuling> &rulings,
                            const TextUnits &units);

} // namespace tables
