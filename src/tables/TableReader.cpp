/*
 * Turns a page's words and rulings into tables by passing word indices from stage to stage and
 * gathering the outcome in one Reading. Rules drawn with characters are set aside first, and the
 * words left go region by region through runs, ruled grids and aligned columns. Ruled grids get
 * the first pick of a region's runs, and what they leave is searched for tables of aligned text.
 * Page furniture is dropped only once every region's tables are known, because it is judged on all
 * of them together. Cells, outside and rules hold indices into reading.words, so that vector must
 * keep its order throughout.
 */
#include "tables/TableReader.h"

#include "tables/AlignedColumns.h"
#include "tables/DoubleRules.h"
#include "tables/LinesOverHeader.h"
#include "tables/PageFurniture.h"
#include "tables/PageWords.h"
#include "tables/Regions.h"
#include "tables/RulingGrid.h"
#include "tables/RunOnTables.h"
#include "tables/SideBySide.h"
#include "tables/TableBlocks.h"
#include "tables/TableCells.h"
#include "tables/TableRuns.h"
#include "tables/TextRules.h"

#include <algorithm>
#include <limits>

namespace tables {

namespace {

// One table found, with its top: grids and tables of aligned text go down a region together.
struct Found {
    double top = 0;
    Table cells;
};

// The tables of one region's runs, top down; none when stopped.
std::optional<std::vector<Found>> tablesOfRegion(std::vector<Run> runs, const std::vector<RulingGrid> &grids,
                                  const std::vector<platform::PdfRuling> &rulings, const TextUnits &units,
                                  const Cancelled &stop)
{
    std::vector<Found> found;
    // Set only for runs whose grid gave cells, so each run ends in one grid at most.
    std::vector<bool> taken(runs.size(), false);
    for (const RulingGrid &grid : grids) {
        std::vector<Run> inside;
        std::vector<std::size_t> indices;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            if (!taken[i] && grid.holds(runs[i].whole)) {
                // Copied, not moved: if the grid gives no cells, the runs must still be there for
                // a later grid or for the aligned text.
                inside.push_back(runs[i]);
                indices.push_back(i);
            }
        }
        if (inside.empty())
            continue;
        const std::optional<CellGrid> cells = gridCells(grid, inside, units);
        if (!cells)
            continue;
        for (const std::size_t i : indices)
            taken[i] = true;
        found.push_back({grid.top(), tableCellsOf(*cells)});
    }
    std::vector<Run> rest;
    rest.reserve(runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        // Moving is fine here, since the grids are done and runs is not read again.
        if (!taken[i])
            rest.push_back(std::move(runs[i]));
    }
    for (Candidate &candidate : tablesOf(rowsOf(std::move(rest)), rulings, units)) {
        if (stop())
            return std::nullopt;
        // Lines over its header that read across its body's columns are none of it.
        const std::size_t over = linesOverHeader(candidate, rulings, units);
        // With six rows and over = 2, the last four go on to the columns; over = 0 erases nothing.
        candidate.erase(candidate.begin(), candidate.begin() + std::ptrdiff_t(over));
        std::optional<CellGrid> cells = alignedCells(std::move(candidate), rulings, units);
        if (!cells)
            continue;
        // Tables side by side read as page columns do, left to right, each side top down: they
        // stand in the page's order where the highest of them starts.
        const std::size_t group = found.size();
        // Lower than any real top, so the first table found replaces it; if none is found, the
        // loop that hands it out has nothing to visit.
        double top = -std::numeric_limits<double>::max();
        for (CellGrid &side : sideBySide(std::move(*cells), rulings, units)) {
            for (const CellGrid &table : finishedTables(std::move(side), rulings, units)) {
                top = std::max(top, table.front().top);
                found.push_back({table.front().top, tableCellsOf(table)});
            }
        }
        // Sides starting at 700 and 680 both get 700, so a table at 690 elsewhere in the region
        // cannot sort between them.
        for (std::size_t i = group; i < found.size(); ++i)
            found[i].top = top;
    }
    // y grows upwards, so the larger top comes first. The sort must be stable: tables side by side
    // share one top, and only the order they were added in keeps them left to right.
    std::stable_sort(found.begin(), found.end(), [](const Found &a, const Found &b) { return a.top > b.top; });
    return found;
}

} // namespace

std::optional<Reading> read(const PageText &page, const Cancelled &cancelled)
{
    PageWords words = PageWords::of(page);
    // An empty function is tested before the call, as calling one throws std::bad_function_call.
    if (cancelled && cancelled())
        return std::nullopt;
    return read(std::move(words.words), std::move(words.rulings), cancelled);
}

std::optional<Reading> read(std::vector<Word> words, std::vector<platform::PdfRuling> rulings,
                            const Cancelled &cancelled)
{
    // Every stop gives none instead of a partial Reading; a page without tables still gives a
    // Reading, with its words outside.
    const auto stop = [&] { return cancelled && cancelled(); };
    Reading reading;
    reading.words = std::move(words);
    const TextUnits page = TextUnits::of(reading.words);
    reading.rules = takeTextRules(reading.words, rulings, page);
    // The indices of the words that draw no rule, ascending; the later stages work on these.
    std::vector<int> text;
    {
        std::vector<bool> rule(reading.words.size(), false);
        for (const int i : reading.rules)
            rule[std::size_t(i)] = true;
        for (std::size_t i = 0; i < reading.words.size(); ++i) {
            if (!rule[i])
                text.push_back(int(i));
        }
    }
    // Replaces the rulings before the grids, regions and runs are made, so all of them see the
    // same joined set.
    rulings = joinedDoubleRules(std::move(rulings), reading.words, text, page);
    if (stop())
        return std::nullopt;
    // Found once for the page and offered to each region, which tests only its own runs against
    // them.
    const std::vector<RulingGrid> grids = gridsOf(rulings, page);
    if (stop())
        return std::nullopt;
    const std::vector<std::vector<int>> regions = regionsOf(reading.words, text, rulings, page);
    if (stop())
        return std::nullopt;
    std::vector<bool> inTable(reading.words.size(), false);
    for (const std::vector<int> &region : regions) {
        // Measured from this region's words alone, so small print in one region is not judged by
        // the text size of another.
        const TextUnits units = TextUnits::of(reading.words, region);
        std::vector<Run> runs = runsOf(reading.words, region, rulings, units);
        if (stop())
            return std::nullopt;
        std::optional<std::vector<Found>> found = tablesOfRegion(std::move(runs), grids, rulings, units, stop);
        if (!found)
            return std::nullopt;
        for (Found &table : *found)
            reading.tables.push_back(std::move(table.cells));
    }
    if (stop())
        return std::nullopt;
    // Page furniture (letterheads, footers, a chart's ticks, a blank form) is no table: its words
    // stay outside.
    const std::vector<bool> furniture = furnitureOf(reading.tables, reading.words, text, rulings, page);
    if (stop())
        return std::nullopt;
    // Rebuilt without the furniture; furniture[t] matches reading.tables[t], so that list must
    // stay unchanged until the loop ends.
    std::vector<Table> tables;
    for (std::size_t t = 0; t < reading.tables.size(); ++t) {
        if (furniture[t])
            continue;
        // Words are marked before the table is moved away below, and only for tables that are
        // kept, so a dropped table's words fall to the outside list.
        for (const QList<Cell> &row : reading.tables[t])
            for (const Cell &cell : row)
                for (const int w : cell.words)
                    inTable[std::size_t(w)] = true;
        tables.push_back(std::move(reading.tables[t]));
    }
    reading.tables = std::move(tables);
    // Walks text, not all words, so words that draw rules stay out of this list, and the indices
    // come out ascending.
    for (const int i : text) {
        if (!inTable[std::size_t(i)])
            reading.outside.push_back(i);
    }
    joinRunOnTables(reading);
    if (stop())
        return std::nullopt;
    return reading;
}

QList<QStringList> texts(const Table &table)
{
    QList<QStringList> texts;
    for (const QList<Cell> &row : table) {
        QStringList line;
        for (const Cell &cell : row)
            line << cell.text;
        texts << line;
    }
    return texts;
}

} // namespace tables
