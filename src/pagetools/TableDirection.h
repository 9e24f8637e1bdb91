// Which way a table reads, and its cells in that order. A table reads right to left when most of
// its text does: the letters of its cells that read right to left (Hebrew, Arabic) outnumber those
// that read left to right; digits, signs and spaces have no say. Such a table is read from its
// rightmost column, and each cell's words in the order they read in a right-to-left paragraph (the
// bidirectional algorithm over its words once more: the page-text reader gives each line the
// direction of its own paragraph, never the table's, which is known only once the whole table is
// read). Pure functions.
#pragma once

#include "tables/TableReader.h"

#include <vector>

namespace TableDirection {

// The table's right-to-left letters less its left-to-right ones: above 0, it reads right to left.
int letterBalance(const tables::Table &table);

// The table in reading order when it reads right to left (its columns from the rightmost, each
// cell's words as they read; words are the page's, Reading::words); else the table as it is.
tables::Table inReadingOrder(const tables::Table &table, const std::vector<tables::Word> &words);

} // namespace TableDirection
