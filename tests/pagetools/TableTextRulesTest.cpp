// Rules drawn with characters, as printouts and OCR text layers draw them: rules of the table,
// never its cells' text nor columns of their own.
#include "TableWords.h"

#include "pagetools/TableDetection.h"

#include <gtest/gtest.h>

using tablewords::Page;

// A whole line of "-", "=", "_", "─" or "━" is a horizontal rule: the title over the first one is a
// heading that crosses the columns, and the header and the totals it parts off stay rows of the
// table. Three such characters are a dash in a cell, not a rule.
TEST(TableTextRules, ALineOfRuleCharactersIsARule)
{
    const QList<QStringList> table{{"Ver", "Datum", "Belopp"},
                                   {"A1", "2026-10-01", "12 500,00"},
                                   {"A2", "2026-10-04", "8 000,00"},
                                   {"", "Summa", "20 500,00"}};
    for (const char *rule : {"-", "=", "_", "\u2500", "\u2501"}) {
        SCOPED_TRACE(rule);
        const QByteArray line = QString::fromUtf8(rule).repeated(30).toUtf8();
        const QByteArray half = QString::fromUtf8(rule).repeated(14).toUtf8();
        Page page;
        page.row(712, {{"VERIFIKATIONSLISTAN", 50}, {"SIDA", 160}, {"1", 185}})
            .row(700, {{line.constData(), 50}})
            .row(688, {{"Ver", 50}, {"Datum", 80}, {"Belopp", 170}})
            .row(676, {{half.constData(), 50}, {half.constData(), 125}})
            .row(664, {{"A1", 50}, {"2026-10-01", 80}, {"12", 157.5}, {"500,00", 170}})
            .row(652, {{"A2", 50}, {"2026-10-04", 80}, {"8", 162.5}, {"000,00", 170}})
            .row(640, {{line.constData(), 50}})
            .row(628, {{"Summa", 80}, {"20", 157.5}, {"500,00", 170}});
        EXPECT_EQ(page.texts(), table) << tablewords::shown(page.texts());
    }
    Page dashes;
    dashes.row(700, {{"Vara", 50}, {"Antal", 120}})
        .row(680, {{"Kaffe", 50}, {"---", 120}})
        .row(660, {{"Te", 50}, {"8", 120}});
    EXPECT_EQ(dashes.texts(), (QList<QStringList>{{"Vara", "Antal"}, {"Kaffe", "---"}, {"Te", "8"}}));
}

// Bars a scanner's vertical lines left in the text, a little off one x from line to line, stacked
// down the rows or standing in one alone, are never text nor a column.
TEST(TableTextRules, BarsAreRulesNeverCells)
{
    const QList<QStringList> table{
        {"Artikel", "Lager", "Antal"}, {"Skruv", "Norr", "1200"}, {"Bricka", "Syd", "3000"}, {"Spik", "Syd", "48"}};
    for (const int stacked : {1, 2, 3, 4}) {
        for (const double off : {0.0, 1.0, 2.0}) {
            for (const char *bar : {"|", "\u00a6", "\u2502"}) {
                SCOPED_TRACE(testing::Message() << bar << " in " << stacked << " rows, " << off << " pt off");
                const auto barAt = [&](int row, double x) {
                    return std::pair<const char *, double>{row < stacked ? bar : "", x + (row % 2 ? off : -off)};
                };
                Page page;
                page.row(700, {{"Artikel", 50}, barAt(0, 105), {"Lager", 120}, {"Antal", 170}})
                    .row(680, {{"Skruv", 50}, barAt(1, 105), {"Norr", 120}, {"1200", 175}})
                    .row(660, {{"Bricka", 50}, barAt(2, 105), {"Syd", 120}, {"3000", 175}})
                    .row(640, {{"Spik", 50}, barAt(3, 105), {"Syd", 120}, {"48", 185}});
                EXPECT_EQ(page.texts(), table) << tablewords::shown(page.texts());
            }
        }
    }
}
