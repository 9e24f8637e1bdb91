// One table drawn the ways programs set it (tests/support/TableSweep.h): every cell padding, vertical
// alignment, ruling, font size and line spacing, on a page of its own, beside prose, across a
// page's two columns, twice side by side, with rules between groups, section rows and a wrapped
// last row, must give the same grid, every cell right, and lose no word.
#include "TableInvariants.h"

#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"
#include "support/TableSweep.h"
#include "tables/TableReader.h"

#include <gtest/gtest.h>

namespace {

tablesweep::Grid gridOf(const tables::Reading &reading)
{
    tablesweep::Grid grid;
    for (const tables::Table &table : reading.tables) {
        if (!grid.isEmpty())
            grid.append(QList<std::pair<QString, QString>>());
        for (const QList<tables::Cell> &row : table) {
            QList<std::pair<QString, QString>> cells;
            for (const tables::Cell &cell : row)
                cells.append({cell.text, cell.number.value_or(QString())});
            grid.append(cells);
        }
    }
    return grid;
}

std::string shown(const tablesweep::Grid &grid)
{
    QString text;
    for (const auto &row : grid) {
        QStringList cells;
        for (const auto &[cell, number] : row)
            cells << (number.isEmpty() ? cell : cell + QStringLiteral(" =") + number);
        text += QStringLiteral("\n  [") + cells.join(QStringLiteral(" | ")) + QLatin1Char(']');
    }
    return text.toStdString();
}

} // namespace

TEST(TableLayoutSweep, EveryPaddingAlignmentRulingSizeAndPlaceGivesTheSameGrid)
{
    const std::vector<tablesweep::Layout> all = tablesweep::layouts();
    const platform::PdfDocument document = platform::PdfDocument::fromData(tablesweep::documentOf(all));
    ASSERT_EQ(document.pageCount(), int(all.size()));
    for (std::size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(all[i].name());
        const std::optional<tables::Reading> reading = tables::read(tables::PageText::of(document.page(int(i))));
        ASSERT_TRUE(reading);
        const tablesweep::Grid read = gridOf(*reading);
        EXPECT_TRUE(read == tablesweep::expectedGrid(all[i])) << shown(read);
        tableinvariants::expectNothingLost(*reading);
    }
}
