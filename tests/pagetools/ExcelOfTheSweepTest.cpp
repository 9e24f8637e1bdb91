// The table sweep's pages (tests/support/TableSweep.h) as one workbook, every sheet read back by
// openpyxl: each page's grid, numbers as numbers.
#include "ExportTestSupport.h"

#include "pagetools/PDFTools.h"
#include "platform/pdf/PdfDocument.h"
#include "support/TableSweep.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The grid's rows as openpyxl reads them: numbers as numbers, an empty cell as null, no trailing
// empty cells.
QJsonArray sheetRows(const tablesweep::Grid &grid)
{
    QJsonArray rows;
    for (const auto &row : grid) {
        QJsonArray cells;
        for (const auto &[text, number] : row)
            cells.append(!number.isEmpty() ? QJsonValue(number.toDouble())
                                           : text.isEmpty() ? QJsonValue() : QJsonValue(text));
        while (!cells.isEmpty() && cells.last().isNull())
            cells.removeLast();
        rows.append(cells);
    }
    return rows;
}

} // namespace

TEST(ExcelOfTheSweep, EverySheetHoldsItsPagesGrid)
{
    const std::vector<tablesweep::Layout> all = tablesweep::layouts();
    const platform::PdfDocument document = platform::PdfDocument::fromData(tablesweep::documentOf(all));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("sweep.xlsx"));
    ASSERT_TRUE(PDFTools::exportExcel(document, file));
    const QJsonArray sheets = exporttest::readWorkbook(file);
    ASSERT_EQ(sheets.size(), qsizetype(all.size()));
    for (qsizetype i = 0; i < sheets.size(); ++i) {
        const QJsonObject sheet = sheets[i].toObject();
        EXPECT_EQ(sheet["name"].toString(), QStringLiteral("Sida %1").arg(i + 1));
        EXPECT_TRUE(sheet["rows"].toArray() == sheetRows(tablesweep::expectedGrid(all[std::size_t(i)])))
            << all[std::size_t(i)].name() << ": "
            << QJsonDocument(sheet["rows"].toArray()).toJson(QJsonDocument::Compact).toStdString();
    }
}
