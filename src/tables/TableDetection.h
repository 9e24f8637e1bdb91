// Finds tables on one page as a reader sees them, for the Excel export. Rules drawn with
// characters ("-----", stacked "|") count as drawn ones (TextRules). Where the page rules a grid
// of cells, the grid gives rows and columns (RulingGrid). Elsewhere the page's words are joined
// into runs wherever a row's gap is narrower than the row's average character width (3 pt at
// least) and no ruling stands in it, never inside a value ("12 300,00 kr"); runs at one height form
// a line, and lines of two or more runs, with the lines of one run among them, a table (TableBlocks)
// whose columns come from how its text lines up and the gaps running down it (AlignedColumns), and
// whose rows are the bands its cells fill (RowBands). A table needs two columns that two rows use;
// running text set in columns is none. Each cell's number is read with the other cells of its
// column (TableCells, CellNumber).
// Pure functions; any thread may call them.
#pragma once

#include "pdf/PDFTextLine.h"
#include "pdf/PDFTextWord.h"
#include "platform/pdf/PdfRuling.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace platform {
class PdfPage;
}

namespace PDFTools {

// A closed interval [lo, hi] of page x coordinates.
struct ColumnBand {
    double lo = 0;
    double hi = 0;

    bool operator==(const ColumnBand &) const = default;
};

using TextRow = std::vector<PDFTextLine>;

// One cell of a table: its text as printed and, when it holds one, its number as a spreadsheet
// cell writes it (a footnote mark raised after the digits left out).
struct TableCell {
    QString text;
    std::optional<QString> number;

    bool operator==(const TableCell &) const = default;
};
// Tables row by row, one after another with an empty row between two tables.
using TableRows = QList<QList<TableCell>>;

// The page's tables; empty when the page has none.
TableRows detectTableCells(const platform::PdfPage &page);
// The same over the page's words, in the engine's order, and the lines it draws.
TableRows detectTableCells(std::vector<PDFTextWord> words, std::vector<platform::PdfRuling> rulings = {});
// The cells' texts.
QList<QStringList> tableTexts(const TableRows &rows);
// The texts of the page's tables.
QList<QStringList> detectTables(const platform::PdfPage &page);
// The texts of the tables of runs already cut, in the engine's order.
QList<QStringList> detectTables(const std::vector<PDFTextLine> &runs);

// Rows from the top of the page down, each left to right. A run joins the row whose first run's
// vertical centre differs from its own by less than half the smaller height.
std::vector<TextRow> groupIntoRows(const std::vector<PDFTextLine> &runs);
// Bands left to right over runs: a run more than 1 pt right of the last band opens a new one, any
// other widens it.
std::vector<ColumnBand> columnBands(const std::vector<PDFTextLine> &runs);
// One text per band: each run goes to the first band holding its centre, joined by one space.
QStringList cellTexts(const TextRow &row, const std::vector<ColumnBand> &bands);

} // namespace PDFTools
