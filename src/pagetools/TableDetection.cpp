#include "pagetools/TableDetection.h"

#include "pdf/CorePDFEngine.h"

#include <algorithm>
#include <cmath>

namespace PDFTools {

namespace {

constexpr double kRowTolerance = 0.5;
constexpr double kColumnGap = 1.0;
constexpr std::size_t kMinimumRunsPerRow = 2;
constexpr std::size_t kMinimumRowsPerTable = 2;

double midX(const PDFTextLine &run)
{
    return run.x + run.width / 2;
}

double midY(const PDFTextLine &run)
{
    return run.y + run.height / 2;
}

void sortByX(std::vector<PDFTextLine> &runs)
{
    std::stable_sort(runs.begin(), runs.end(),
                     [](const PDFTextLine &a, const PDFTextLine &b) { return a.x < b.x; });
}

} // namespace

std::vector<TextRow> groupIntoRows(const std::vector<PDFTextLine> &runs)
{
    std::vector<PDFTextLine> sorted = runs;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const PDFTextLine &a, const PDFTextLine &b) { return midY(a) > midY(b); });
    std::vector<TextRow> rows;
    for (PDFTextLine &run : sorted) {
        if (!rows.empty()) {
            const PDFTextLine &first = rows.back().front();
            if (std::abs(midY(run) - midY(first)) < kRowTolerance * std::min(run.height, first.height)) {
                rows.back().push_back(std::move(run));
                continue;
            }
        }
        rows.push_back(TextRow{std::move(run)});
    }
    for (TextRow &row : rows)
        sortByX(row);
    return rows;
}

std::vector<ColumnBand> columnBands(const std::vector<PDFTextLine> &runs)
{
    std::vector<PDFTextLine> sorted = runs;
    sortByX(sorted);
    std::vector<ColumnBand> bands;
    for (const PDFTextLine &run : sorted) {
        const double minX = run.x;
        const double maxX = run.x + run.width;
        if (bands.empty() || minX > bands.back().hi + kColumnGap)
            bands.push_back({minX, maxX});
        else
            bands.back().hi = std::max(bands.back().hi, maxX);
    }
    return bands;
}

QStringList cellTexts(const TextRow &row, const std::vector<ColumnBand> &bands)
{
    QStringList cells(qsizetype(bands.size()));
    for (const PDFTextLine &run : row) {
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

QList<QStringList> detectTables(const std::vector<PDFTextLine> &runs)
{
    std::vector<TextRow> rows = groupIntoRows(runs);
    rows.emplace_back(); // closes a table that runs to the bottom of the page

    std::vector<std::vector<TextRow>> tables;
    std::vector<TextRow> candidate;
    for (TextRow &row : rows) {
        if (row.size() >= kMinimumRunsPerRow) {
            candidate.push_back(std::move(row));
            continue;
        }
        if (candidate.size() >= kMinimumRowsPerTable)
            tables.push_back(std::move(candidate));
        candidate.clear();
    }

    QList<QStringList> result;
    for (std::size_t t = 0; t < tables.size(); ++t) {
        const std::vector<TextRow> &table = tables[t];
        if (t > 0)
            result.append(QStringList());
        std::vector<PDFTextLine> all;
        for (const TextRow &row : table)
            all.insert(all.end(), row.begin(), row.end());
        const std::vector<ColumnBand> bands = columnBands(all);
        for (const TextRow &row : table)
            result.append(cellTexts(row, bands));
    }
    return result;
}

QList<QStringList> detectTables(const platform::PdfPage &page)
{
    return detectTables(CorePDFDocument::extractTextLines(page));
}

} // namespace PDFTools
