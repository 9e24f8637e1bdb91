// A table that runs on from one page column into the next, its header repeated there, is one table.
#include "TableWords.h"

#include "tables/TableReader.h"

#include <gtest/gtest.h>

// A price list whose left part (rows 1–6) starts `lower` rows under the right part's top, the right
// part (rows 7–12) repeating the header or not: one table, its header once and its rows in reading
// order, when the header is repeated and the right part starts (and ends) higher than the left by
// more than a row (half a row or none: tables side by side at one height, two); else two tables.
TEST(TableRunOn, ATableRunningOnIntoTheNextPageColumnIsOneTable)
{
    const auto item = [](int i) {
        return QStringList{QStringLiteral("10-%1").arg(1000 + i), QStringLiteral("Vara %1").arg(i),
                           QStringLiteral("%1").arg(10 * i + 5)};
    };
    for (const double lower : {0.0, 0.5, 1.5, 4.0}) {
        for (const bool repeated : {true, false}) {
            SCOPED_TRACE(testing::Message() << "the left part " << lower << " rows lower"
                                            << (repeated ? "" : ", no header on the right"));
            const double pitch = 14;
            tablewords::Page page;
            const auto row = [&](double x, double y, const QStringList &cells) {
                QList<QByteArray> bytes;
                for (const QString &cell : cells)
                    bytes << cell.toUtf8();
                page.row(y, {{bytes[0].constData(), x},
                             {bytes[1].constData(), x + 50},
                             {bytes[2].constData(), x + 110}});
            };
            const QStringList head{"Artikel", "Namn", "Pris"};
            double y = 700 - lower * pitch;
            row(50, y, head);
            for (int i = 1; i <= 6; ++i)
                row(50, y -= pitch, item(i));
            y = 700;
            if (repeated)
                row(300, y, head);
            else
                y += pitch;
            for (int i = 7; i <= 12; ++i)
                row(300, y -= pitch, item(i));
            const tables::Reading reading = page.reading();
            const bool one = repeated && lower > 1;
            ASSERT_EQ(reading.tables.size(), one ? 1u : 2u) << tablewords::shown(page.texts());
            if (one) {
                QList<QStringList> expected{head};
                for (int i = 1; i <= 12; ++i)
                    expected << item(i);
                EXPECT_EQ(tables::texts(reading.tables.front()), expected) << tablewords::shown(page.texts());
            }
        }
    }
}
