// Finds tables in the text runs of one page by their geometry alone: runs at one height form a
// row, two or more consecutive rows of two or more runs form a table, the horizontal extents of a
// table's runs form its columns, and each run's text goes into the column under its centre. The
// result holds each table's rows with one text per column, tables separated by an empty row.
// Pure functions over the engine's lines; any thread may call them.
#pragma once

#include "pdf/PDFTextLine.h"

#include <QList>
#include <QStringList>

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

// The page's tables as rows of cell texts; empty when the page has none.
QList<QStringList> detectTables(const platform::PdfPage &page);
// The same over runs already extracted, in the engine's order.
QList<QStringList> detectTables(const std::vector<PDFTextLine> &runs);

// Rows from the top of the page down, each left to right. A run joins the row whose first run's
// vertical centre differs from its own by less than half the smaller height.
std::vector<TextRow> groupIntoRows(const std::vector<PDFTextLine> &runs);
// Bands left to right over all runs of one table: a run more than 1 pt right of the last band
// opens a new one, any other widens it.
std::vector<ColumnBand> columnBands(const std::vector<PDFTextLine> &runs);
// One text per band: each run goes to the first band holding its centre, joined by one space.
QStringList cellTexts(const TextRow &row, const std::vector<ColumnBand> &bands);

} // namespace PDFTools
