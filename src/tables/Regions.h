// Layout before tables: a page cut into regions by recursive X-Y cuts, so that tables are looked
// for inside each region alone. A cut runs along a vertical white strip that no word crosses,
// kGutter em wide at least (or narrower with a vertical ruling in it), with running text on both of
// its sides in kGutterRows rows or more: a page-column gutter. It runs over the rows it stays white
// in; the rows above and under that stretch are regions of their own, and the stretch is parted into
// its left and right sides. A strip stops at a row that crosses it: a row with words on both sides
// of it, neither side running text nor a short line starting where running text beside it starts
// (the last lines of a paragraph, a heading) — the rows of a table across the page, whose middle gap
// may lie where the gutter does — and at a horizontal ruling across it. So a table in one page
// column is read apart from the prose beside it, and a table whose rows cross the gutter stays one
// table. Running text on one side only, set in a size of its own (its sizes' middle and the other
// side's more than kSameSize apart), parts as well, whatever stands beside it, where no row over or
// under the strip crosses its middle: a margin note beside a table, its lines between the table's
// rows as often as beside them (TableTextBeside.AMarginNoteInASizeOfItsOwnIsNoColumn). So does
// running text on one side whose lines stand at heights of their own, in whatever size: where
// the words on both sides of a row share no line (no bottoms, tops or middles within kSameLine em),
// the row is two lines at their own pitches that fall together — another page column beside a
// table, a note beside it — and neither crosses the strip nor needs running text on both sides
// (TableThresholds.SameLine, TableTextBeside.TheOtherPageColumnAtItsOwnPitchIsNoColumn). A single
// line of text across the strip over or under it (a title) crosses nothing. Two tables side by
// side, with no running text beside them, are told apart by their columns (AlignedColumns).
#pragma once

#include "platform/pdf/PdfRuling.h"
#include "tables/TextUnits.h"
#include "tables/Word.h"

#include <vector>

namespace tables {

// The words which (indices into words) by region, in reading order: over a cut, its left side, its
// right side, under it; each region's indices ascending.
std::vector<std::vector<int>> regionsOf(const std::vector<Word> &words, const std::vector<int> &which,
                                        const std::vector<platform::PdfRuling> &rulings, const TextUnits &units);

} // namespace tables
