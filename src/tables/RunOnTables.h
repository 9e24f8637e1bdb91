// A table that runs on from one page column into the next: a table standing right of another
// (every word of it right of every word of the other), starting higher than the other ends, and
// higher than the other starts or ending higher than the other ends (by more than a row: tables
// side by side at one height are two), with as many columns and the other's first row (its header)
// repeated as its own first row, continues it:
// its rows, the repeated header left out, follow the other's, and the one table stands where the
// first of the two did in reading order. Across pages nothing changes (each page is read alone).
// TableRunOn.ATableRunningOnIntoTheNextPageColumnIsOneTable
#pragma once

#include "tables/Table.h"

namespace tables {

// The reading's tables with those that run on into the next page column joined; the headers
// they repeat are outside the tables.
void joinRunOnTables(Reading &reading);

} // namespace tables
