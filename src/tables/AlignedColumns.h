// Columns of a table without a ruled grid, from how its text lines up. A table's columns are the
// bands of its runs that bridge no gap the other rows leave open: a wide header or a title over
// several columns neither merges them for every row nor adds one of its own; a bridging run is cut
// at its word spaces within those gaps (never inside a value; a header centred over columns with a
// rule of its own under it, or with no word space in those gaps, stays one cell in the first
// column of its span, centred as measured on the columns' cells in the other rows, headers cut
// into them included, so a merged header over years set wider than the counts under them is
// centred on the years (TableColumns.AHeaderMergedOverNarrowColumnsStandsInTheFirstOfThem); one
// that starts where the first column it reaches over starts stands in that column), and what
// stays whole, like a band
// only one row uses (a left-aligned header over right-aligned numbers), joins the nearest band its
// row leaves empty. Where the header row and most other rows start a word at one x, or end one,
// a column starts or ends there, even inside a value. A gap that runs down the table, with text on
// both sides in three rows or more, wider than the word spaces beside it and parting no value, parts
// two columns however narrow it is; so does one the header parts too (a word of it ends at the gap
// and another starts at it), however narrow and also between a number and its unit: a unit column
// beside the counts, or three-digit counts set closer than a digit group's space
// (TableColumns.AGapTheHeaderPartsTooPartsColumnsHoweverNarrow). A value's digit groups (a leading
// group, then groups of three) stay one number however far apart a printout or an OCR sets them: a
// gap that lies between digit groups in every row, or two columns whose texts read so in every row,
// part nothing unless the header parts them and every group could stand alone (none led by a zero)
// (TableColumns.DigitGroupsSetFarApartStayOneNumberUnlessTheHeaderPartsThem). In a scan's text
// (WordSpacing) no strip and no aligned edge parts columns where the white is no wider than its
// word spaces let a run hold (TableThresholds.ScanSpaceAfterAlignedEndsPartsNoColumn).
#pragma once

#include "platform/pdf/PdfRuling.h"
#include "tables/TablePieces.h"

#include <optional>

namespace tables {

// The table's cells, row by row; none when its rows share fewer than two columns.
std::optional<CellGrid> alignedCells(Candidate table, const std::vector<platform::PdfRuling> &rulings,
                                     const TextUnits &units);

} // namespace tables
