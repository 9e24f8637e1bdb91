// The runs and rows of a stretch of a page's text: each line's words (the reader's lines of one
// row, left to right, a scan's line its reader parted read whole) joined into runs wherever a gap
// is narrower than the line's average character width (kMinimumCut em at least) and no vertical
// ruling stands in it, never inside a value ("12 300,00 kr"); a line of running text stays one run.
// A scan's text (WordSpacing) measures its spaces against its own word space instead: its words
// stay one run, and its digit groups one value, within kChannelPerWordSpace of them (digits that
// lost a group's space, "1250 000", read as "1 250 000"). Runs at one height make a row; a raised
// mark beside a run joins it.
#pragma once

#include "platform/pdf/PdfRuling.h"
#include "tables/TablePieces.h"

#include <QStringView>

namespace tables {

// The runs of the words which (indices into words, in their order), each line's left to right.
std::vector<Run> runsOf(const std::vector<Word> &words, const std::vector<int> &which,
                        const std::vector<platform::PdfRuling> &rulings, const TextUnits &units);
// A run of pieces, raised marks left out of its number.
Run runOf(std::vector<Piece> pieces);
// The widest gap of a line whose characters are average wide that stays inside a run.
double runCut(double average, const TextUnits &units);
// One to three digits, a minus before them allowed: the first group of a grouped number.
bool isLeadingGroup(QStringView text);
// Three digits and, when last, a decimal part after them: a later group of a grouped number.
bool isDigitGroup(QStringView text, bool last);

// Runs top down, in rows of runs whose vertical centres lie within half the smaller height of the
// row's first (a run set across the lines, taller than the row, within its height); each row left
// to right, raised marks joined to their runs.
std::vector<Row> rowsOf(std::vector<Run> runs);

} // namespace tables
