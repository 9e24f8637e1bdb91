// Tables a page rules: horizontal and vertical rulings that cross each other into at least 2 × 2
// cells. The grid gives the rows and columns, the empty ones it draws as well: all text inside one
// cell is that cell's text, the lines of a wrapped cell joined with a space, whatever the padding;
// a run that crosses a ruling stays in the cell where it starts; a cell whose inner ruling is
// missing spans its neighbours and keeps its text in the first of them, unless texts stand side by
// side in it each in a column of its own (header cells bordered at a slant). A cell runs on into
// the row under it only where it spans the same columns there: a header over columns ruled apart
// under it ends at its row, ruled under or not
// (TableRulingGrid.AHeaderOverColumnsRuledApartUnderItEndsAtItsBand). A page border, a framed
// paragraph, an underline or a signature line rules no grid.
#pragma once

#include "tables/TablePieces.h"
#include "tables/TextUnits.h"
#include "platform/pdf/PdfRuling.h"

#include <optional>
#include <vector>

namespace tables {

struct RulingGrid {
    // Ruled positions: columns left to right, rows top down (page space, y up).
    std::vector<double> xs;
    std::vector<double> ys;
    struct Line {
        double at, from, to; // a vertical line's x and y extent, a horizontal one's y and x extent
    };
    std::vector<Line> verticals;
    std::vector<Line> horizontals;

    double left() const { return xs.front(); }
    double right() const { return xs.back(); }
    double top() const { return ys.front(); }
    double bottom() const { return ys.back(); }
    // Whether the piece's middle lies inside the grid.
    bool holds(const Piece &piece) const;
};

// Collinear pieces that overlap or touch (ends within meets) as one line each, each line's at its
// first piece's; pieces within same of each other across lie on one line.
std::vector<RulingGrid::Line> collinearJoined(std::vector<RulingGrid::Line> lines, double same, double meets);

// The grids the rulings form, top down.
std::vector<RulingGrid> gridsOf(const std::vector<platform::PdfRuling> &rulings, const TextUnits &units);

// The cells of the runs inside grid, row by row; none when fewer than two of its rows and two of
// its columns hold text.
std::optional<CellGrid> gridCells(const RulingGrid &grid, const std::vector<Run> &runs, const TextUnits &units);

} // namespace tables
