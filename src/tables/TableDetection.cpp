/*
 * Finds a page's tables in two rounds over its runs of text. Ruled grids take the runs they hold
 * first; the runs left over are then cut into blocks of rows and lined up in columns. Both kinds
 * are collected with their tops, sorted down the page and written as one list of rows. Callers may
 * start from a page, from its words or from runs already cut, and all of them end in the same
 * search.
 */
#include "tables/TableDetection.h"

#include "tables/AlignedColumns.h"
#include "tables/RulingGrid.h"
#include "tables/TableBlocks.h"
#include "tables/TableCells.h"
#include "tables/TablePieces.h"
#include "tables/TextRules.h"
#include "pdf/CorePDFEngine.h"

#include <algorithm>

namespace PDFTools {

namespace {

using namespace detail;

// One table found, with its top: grids and tables of aligned text go down the page together.
struct Found {
    // Page y grows upwards, so the table with the larger top stands higher on the page.
    double top = 0;
    QList<QList<TableCell>> cells;
};

TableRows tableCells(std::vector<Run> runs, const std::vector<platform::PdfRuling> &rulings)
{
    std::vector<Found> found;
    // Marks the runs a grid has used, by index, so that no run lands in two tables.
    std::vector<bool> taken(runs.size(), false);
    for (const RulingGrid &grid : gridsOf(rulings)) {
        std::vector<Run> inside;
        std::vector<std::size_t> indices;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            if (!taken[i] && grid.holds(runs[i].line)) {
                inside.push_back(runs[i]);
                indices.push_back(i);
            }
        }
        const std::optional<CellGrid> cells = gridCells(grid, inside);
        // The runs are marked only once the grid has given cells: one that gives none leaves them
        // to later grids and to the search for aligned text.
        if (!cells)
            continue;
        for (const std::size_t i : indices)
            taken[i] = true;
        found.push_back({grid.top(), tableCellsOf(*cells)});
    }
    std::vector<Run> rest;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (!taken[i])
            rest.push_back(std::move(runs[i]));
    }
    for (Table &table : tablesOf(rowsOf(std::move(rest)), rulings)) {
        std::optional<CellGrid> cells = alignedCells(std::move(table));
        if (!cells)
            continue;
        // One candidate may finish as several tables, each placed by the top of its own first row.
        for (const CellGrid &finished : finishedTables(std::move(*cells), rulings))
            found.push_back({finished.front().top, tableCellsOf(finished)});
    }
    // Stable, so that of two tables with equal tops a ruled grid stays before aligned text.
    std::stable_sort(found.begin(), found.end(),
                     [](const Found &a, const Found &b) { return a.top > b.top; });
    TableRows result;
    for (const Found &table : found) {
        // The empty row goes in before each table but the first, so none trails the last one.
        if (!result.isEmpty())
            result.append(QList<TableCell>());
        result.append(table.cells);
    }
    return result;
}

} // namespace

QList<QStringList> tableTexts(const TableRows &rows)
{
    QList<QStringList> texts;
    for (const QList<TableCell> &row : rows) {
        QStringList line;
        for (const TableCell &cell : row)
            line << cell.text;
        texts << line;
    }
    return texts;
}

std::vector<TextRow> groupIntoRows(const std::vector<PDFTextLine> &runs)
{
    std::vector<TextRow> rows;
    for (const Row &row : rowsOf(runsOf(runs))) {
        rows.emplace_back();
        for (const Run &run : row)
            rows.back().push_back(run.line);
    }
    return rows;
}

std::vector<ColumnBand> columnBands(const std::vector<PDFTextLine> &runs)
{
    // The runs may come in any order, since merging sorts their extents first.
    std::vector<ColumnBand> extents;
    extents.reserve(runs.size());
    for (const PDFTextLine &run : runs)
        extents.push_back({run.x, maxX(run)});
    return mergedExtents(std::move(extents));
}

QStringList cellTexts(const TextRow &row, const std::vector<ColumnBand> &bands)
{
    QStringList cells(qsizetype(bands.size()));
    for (const PDFTextLine &run : row) {
        // The centre alone decides: a run from 10 to 30 has its centre at 20 and goes to a band
        // [0, 20] even when the next is [20, 40]. A run whose centre lies in no band is left out.
        const double centre = midX(run);
        for (std::size_t i = 0; i < bands.size(); ++i) {
            if (bands[i].lo <= centre && centre <= bands[i].hi) {
                QString &cell = cells[qsizetype(i)];
                cell = cell.isEmpty() ? run.text : cell + QLatin1Char(' ') + run.text;
                break;
            }
        }
    }
    return cells;
}

TableRows detectTableCells(std::vector<PDFTextWord> words, std::vector<platform::PdfRuling> rulings)
{
    // Must run before the words are joined: it adds to the rulings the rules drawn with
    // characters, and a ruling keeps the words on its two sides in separate runs.
    takeTextRules(words, rulings);
    return tableCells(runsOf(words, rulings), rulings);
}

TableRows detectTableCells(const platform::PdfPage &page)
{
    std::vector<platform::PdfRuling> rulings;
    std::vector<PDFTextWord> words = CorePDFDocument::extractTextWords(page, &rulings);
    return detectTableCells(std::move(words), std::move(rulings));
}

QList<QStringList> detectTables(const std::vector<PDFTextLine> &runs)
{
    // No rulings come with the runs, so the tables here are found by alignment alone.
    return tableTexts(tableCells(runsOf(runs), {}));
}

QList<QStringList> detectTables(const platform::PdfPage &page)
{
    return tableTexts(detectTableCells(page));
}

} // namespace PDFTools
