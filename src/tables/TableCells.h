// A table's cells as the export writes them: each cell's text, and its number read with the
// other cells of its column, else of its table (see CellNumber).
#pragma once

#include "tables/TablePieces.h"
#include "tables/TableReader.h"

namespace tables {

Table tableCellsOf(const CellGrid &grid);

} // namespace tables
