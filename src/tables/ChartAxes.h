// The tick numbers of a chart's vertical axes among a page's table cells: three or more number
// cells (shares with "%" too) lined up on one edge (the right edge of an axis on a plot's left, the left edge
// of one on its right), set at even heights (within kTickPitch em of one pitch) and stepping evenly in value,
// falling down the page as an axis rises up it. A column of a table steps evenly only by chance
// (row numbers, years), and its other columns then fill its rows; a legend or a second axis beside
// a plot does not (PageFurniture). TableFurniture.ATickColumnIsAnAxisOnlyAtEvenHeightsAndSteps
#pragma once

#include "tables/Table.h"
#include "tables/TextUnits.h"

#include <vector>

namespace tables {

// One cell of a page's tables.
struct CellAt {
    std::size_t table = 0;
    qsizetype row = 0;
    qsizetype column = 0;

    bool operator==(const CellAt &) const = default;
};

// A tick number and the number of ticks of its axis.
struct Tick {
    CellAt cell;
    std::size_t ticks = 0;
};

// The tick numbers among the cells of tables (their words in words), in no set order; the texts of
// the words outside them (ascending, in reading order) count among an axis's ticks.
std::vector<Tick> ticksOf(const std::vector<Table> &tables, const std::vector<Word> &words,
                          const std::vector<int> &outside, const TextUnits &units);

} // namespace tables
