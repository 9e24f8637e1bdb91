// A table's cells as the export writes them: each cell's text, and its number read with the
// other cells of its column, else of its table (see CellNumber). Internal to table detection.
#pragma once

#include "tables/TableDetection.h"
#include "tables/TablePieces.h"

namespace PDFTools::detail {

QList<QList<TableCell>> tableCellsOf(const CellGrid &grid);

} // namespace PDFTools::detail
