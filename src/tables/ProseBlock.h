// Blocks of text that line up in columns yet are no table: two or more columns of full lines of
// running text (kProseColumns), or a list: a column of markers (numbers, letters, bullets) beside
// items of running text, or beside one column of short items that are no numbers.
#pragma once

#include "tables/TablePieces.h"

namespace tables {

// Whether the lines or rows of a table, in its columns [from, to), are running text or a list.
bool isProse(const CellGrid &grid, std::size_t from = 0, std::size_t to = std::size_t(-1));

} // namespace tables
