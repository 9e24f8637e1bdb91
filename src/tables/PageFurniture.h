// Page furniture that lines up like a table yet is none: it is told from a table by what a table
// has and it lacks, once a page's tables are read.
//  - A letterhead or a footer: blocks of lines set side by side at the page's top or bottom, nothing
//    of the page beyond them (no word's middle over their top, or under their bottom, but a line
//    right at them: a letterhead's name over its blocks) and its body on their other side. Each block's lines
//    are each a different kind of thing (a name, a street, a postcode and town; a phone number, an e-mail
//    address, a web address: the words of a line with digits, and the shape of its digits, tell its kind),
//    where a table's rows share its columns' kinds: some column of a table holds cells of one kind (numbers
//    with or without a unit, words, like codes), under a header of words or not, or a header of words stands
//    over a body whose every column holds one kind (a header over one row); and a block holds no more than
//    kFurnitureLines lines. TableFurniture.AnEdgeBlockOfManyLinesIsATable,
//    TableFurniture.WhatATableHasAndAFooterLacks,
//    TableFurniture.ALetterheadsNameRightOverItsBlocksStandsWithThem
//  - A chart's tick numbers (ChartAxes) with its legend or a second axis beside the plot: a column
//    of ticks, each with a line the plot draws beside it at its height (its tick mark or its grid
//    line, within kTickMarkReach em), and every other column filling fewer rows than the axis has
//    ticks. A table's column of evenly stepped numbers (years newest first) has no such lines.
//  - A blank form: every text is a label followed by a line to write on (a horizontal line that
//    starts right of it, at its foot, and ends before the row's next text).
#pragma once

#include "platform/pdf/PdfRuling.h"
#include "tables/Table.h"
#include "tables/TextUnits.h"

#include <vector>

namespace tables {

// Whether each of a page's tables is furniture: words are the page's, text its words that draw no
// rules, rulings as the page is shown.
std::vector<bool> furnitureOf(const std::vector<Table> &tables, const std::vector<Word> &words,
                              const std::vector<int> &text, const std::vector<platform::PdfRuling> &rulings,
                              const TextUnits &units);

} // namespace tables
