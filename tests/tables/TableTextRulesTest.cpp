// Rules drawn with characters, as printouts and OCR text layers draw them: rules of the table,
// never its cells' text nor columns of their own.
#include "TableWords.h"

#include "tables/TableReader.h"

#include <gtest/gtest.h>

using tablewords::Page;

// A whole line of "-", "=", "_", "─" or "━" is a horizontal rule: the title over the first one is a
// heading that crosses the columns, and the header and the totals it parts off stay rows of the
// table. Three such characters are a dash in a cell, not a rule, and lone dashes are placeholders of
// cells, also where the engine reads them as a line of their own.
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
    dashes.row(700, {{"Vara", 50}, {"Jan", 120}, {"Feb", 160}, {"Mar", 200}, {"Apr", 240}})
        .row(680, {{"Kaffe", 50}, {"---", 120}, {"4", 160}, {"2", 200}, {"7", 240}})
        .row(660, {{"Te", 50}})
        .row(660, {{"-", 125}, {"-", 165}, {"-", 205}, {"-", 245}})
        .row(640, {{"Socker", 50}, {"8", 120}, {"1", 160}, {"3", 200}, {"5", 240}});
    EXPECT_EQ(dashes.texts(), (QList<QStringList>{{"Vara", "Jan", "Feb", "Mar", "Apr"},
                                                  {"Kaffe", "---", "4", "2", "7"},
                                                  {"Te", "-", "-", "-", "-"},
                                                  {"Socker", "8", "1", "3", "5"}}))
        << tablewords::shown(dashes.texts());
}

// Bars a scanner's vertical lines left in the text, a little off one x from line to line, stacked
// down the rows or standing alone in a gap between columns, are never text nor a column; a bar a
// word space from its neighbours inside a column, in a row or two, is text of its cell.
TEST(TableTextRules, BarsAreRulesNeverCells)
{
    const QList<QStringList> table{{"Artikel", "Lager", "Antal"},
                                   {"Skruv", "Norr", "1200"},
                                   {"Bricka", "Syd", "3000"},
                                   {"Spik", "Syd", "48"}};
    for (const int stacked : {1, 2, 3, 4}) {
        for (const double off : {0.0, 1.0, 2.0}) {
            for (const char *bar : {"|", "\u00a6", "\u2502"}) {
                SCOPED_TRACE(testing::Message() << bar << " in " << stacked << " rows, " << off << " pt off");
                const auto barAt = [&](int row, double x) {
                    return std::pair<const char *, double>{row < stacked ? bar : "",
                                                           x + (row % 2 ? off : -off)};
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

// A scanner's rule read as "1", "l" or "I" in one row, where the other rows read "|", is that rule, no
// cell; a column of quantities 1 between the rules, and a "1" a word space from its neighbour, stay.
TEST(TableTextRules, ALoneOneOnAScannedRuleIsTheRule)
{
    for (const char *alike : {"1", "l", "I"}) {
        for (const double off : {-2.0, 0.0, 2.0}) {
            SCOPED_TRACE(testing::Message() << alike << " " << off << " pt off the rule");
            Page page;
            page.row(700, {{"|", 45}, {"Datum", 50}, {"|", 105}, {"Antal", 120}, {"|", 165}, {"Vara", 175}});
            page.row(680, {{"|", 45}, {"2026-01-12", 50}, {"|", 105}, {"1", 130}, {"|", 165}, {"Skruv", 175}});
            page.row(660, {{"|", 45}, {"2026-01-13", 50}, {alike, 105 + off}, {"1", 130}, {"|", 165}, {"Mutter", 175}});
            page.row(640, {{"|", 45}, {"2026-01-14", 50}, {"|", 105}, {"1", 130}, {"|", 165}, {"Spik 1", 175}});
            page.row(620, {{"|", 45}, {"2026-01-15", 50}, {"|", 105}, {"12", 125}, {"|", 165}, {"Bricka", 175}});
            EXPECT_EQ(page.texts(), (QList<QStringList>{{"Datum", "Antal", "Vara"},
                                                       {"2026-01-12", "1", "Skruv"},
                                                       {"2026-01-13", "1", "Mutter"},
                                                       {"2026-01-14", "1", "Spik 1"},
                                                       {"2026-01-15", "12", "Bricka"}}))
                << tablewords::shown(page.texts());
        }
    }
}

TEST(TableTextRules, ALoneBarInsideAColumnIsText)
{
    for (const int rows : {1, 2}) {
        for (const char *bar : {"|", "\u00a6", "\u2502"}) {
            SCOPED_TRACE(testing::Message() << bar << " in " << rows << " rows");
            Page page;
            page.row(700, {{"H\u00e4ndelse", 50}, {"Kanal", 120}, {"Dagar", 220}});
            for (int r = 0; r < 3; ++r) {
                const double y = 680 - 20 * r;
                if (r < rows)
                    page.row(y, {{"Signerat", 50}, {"SMS", 120}, {bar, 138}, {"E-post", 146}, {"0", 225}});
                else
                    page.row(y, {{"Skickat", 50}, {"E-post", 120}, {"3", 225}});
            }
            const QList<QStringList> read = page.texts();
            ASSERT_EQ(read.size(), 4) << tablewords::shown(read);
            EXPECT_EQ(read[1], (QStringList{"Signerat", QStringLiteral("SMS %1 E-post").arg(QString::fromUtf8(bar)), "0"}))
                << tablewords::shown(read);
        }
    }
}

// A bar in a column whose other rows hold text (a timetable's "|" where a run does not stop) is
// that column's cell, alone in a row or stacked down several: text of another line stands on its x,
// within the white it stands in on its own line. Swept over where the column's times stand against
// the bar: a time 25 pt wide covers the bar's middle when it starts less than 25 pt left of it.
TEST(TableTextRules, ABarWhereItsColumnHoldsTextIsACell)
{
    const double bar = 152.5; // the bar's middle: "|" is 5 pt wide
    for (const int bars : {1, 2, 3, 4}) {
        for (const double start :
             {bar - 27.0, bar - 25.5, bar - 24.0, bar - 12.5, bar - 1.0, bar + 0.5, bar + 2.0}) {
            SCOPED_TRACE(testing::Message() << bars << " bars, the times from " << start);
            Page page;
            page.row(700, {{"Station", 50}, {"101", start}, {"103", 220}});
            for (int r = 0; r < 5; ++r) {
                const double y = 680 - 14 * r;
                // Bars in rows 0, 2, 4 and 1 (so a stack has times between its bars).
                const bool barred = (bars >= 1 && r == 0) || (bars >= 2 && r == 2) || (bars >= 3 && r == 4) ||
                                    (bars >= 4 && r == 1);
                if (barred)
                    page.row(y, {{"Stopp", 50}, {"|", bar - 2.5}, {"09:30", 220}});
                else
                    page.row(y, {{"Stopp", 50}, {"07:05", start}, {"09:30", 220}});
            }
            const bool covered = start < bar && start + 25 > bar;
            const QList<QStringList> read = page.texts();
            int cells = 0;
            for (const QStringList &row : read)
                cells += int(row.count(QStringLiteral("|")));
            // Four bars leave a single time between them: all stand on it, or none.
            EXPECT_EQ(cells, covered ? bars : 0) << tablewords::shown(read);
        }
    }
}

// Tables printed as text by database shells and in Markdown: their rules meet the columns' bars
// at "+" or "|", and bars part the cells.
TEST(TableTextRules, TextTablesReadAsTheirCells)
{
    const QList<QStringList> table{{"id", "namn", "belopp"}, {"1", "Kaffe", "12,50"}, {"2", "Te", "8,00"}};
    Page psql;
    psql.row(700, {{"id", 55}, {"|", 70}, {"namn", 80}, {"|", 110}, {"belopp", 120}})
        .row(688, {{"----+---------+---------", 50}})
        .row(676, {{"1", 60}, {"|", 70}, {"Kaffe", 80}, {"|", 110}, {"12,50", 125}})
        .row(664, {{"2", 60}, {"|", 70}, {"Te", 80}, {"|", 110}, {"8,00", 130}})
        .row(652, {{"(2", 50}, {"rader)", 65}});
    EXPECT_EQ(psql.texts(), table) << tablewords::shown(psql.texts());
    Page boxed;
    boxed.row(712, {{"+----+---------+---------+", 45}})
        .row(700, {{"|", 45}, {"id", 55}, {"|", 70}, {"namn", 80}, {"|", 110}, {"belopp", 120}, {"|", 170}})
        .row(688, {{"+----+---------+---------+", 45}})
        .row(676, {{"|", 45}, {"1", 60}, {"|", 70}, {"Kaffe", 80}, {"|", 110}, {"12,50", 125}, {"|", 170}})
        .row(664, {{"|", 45}, {"2", 60}, {"|", 70}, {"Te", 80}, {"|", 110}, {"8,00", 130}, {"|", 170}})
        .row(652, {{"+----+---------+---------+", 45}});
    EXPECT_EQ(boxed.texts(), table) << tablewords::shown(boxed.texts());
    Page markdown;
    markdown
        .row(700, {{"|", 45}, {"id", 55}, {"|", 70}, {"namn", 80}, {"|", 110}, {"belopp", 120}, {"|", 170}})
        .row(688,
             {{"|", 45}, {"---", 50}, {"|", 70}, {"------", 80}, {"|", 110}, {"-----:", 120}, {"|", 170}})
        .row(676, {{"|", 45}, {"1", 60}, {"|", 70}, {"Kaffe", 80}, {"|", 110}, {"12,50", 125}, {"|", 170}})
        .row(664, {{"|", 45}, {"2", 60}, {"|", 70}, {"Te", 80}, {"|", 110}, {"8,00", 130}, {"|", 170}});
    EXPECT_EQ(markdown.texts(), table) << tablewords::shown(markdown.texts());
}

namespace {

// Glyphs 5 pt wide in a 10 pt font, as the PDF layer reports them: each line a text set from its
// left edge (a space a blank glyph) and more texts at their own left edges.
std::vector<platform::PdfTextChar>
leaderPage(const std::vector<std::pair<double, std::vector<std::pair<QString, double>>>> &lines)
{
    std::vector<platform::PdfTextChar> characters;
    int line = 0;
    for (const auto &[y, texts] : lines) {
        for (const auto &[text, left] : texts) {
            double x = left;
            for (const char32_t code : text.toUcs4()) {
                platform::PdfTextChar c;
                c.code = code;
                c.box = QRectF(x, y, 5, 10);
                c.origin = QPointF(x, y + 2);
                c.fontSize = 10;
                c.line = line;
                characters.push_back(c);
                x += 5;
            }
        }
        ++line;
    }
    return characters;
}

} // namespace

// Dot leaders from a text to the next ("Damklippning……30 min") part the two and are no text of
// either, set tight against both or a blank apart, of ".", "·" or "…": kLeaderDots dots at least.
// Fewer, or dots a column gap from the next text (an ellipsis ending a cell), are text.
TEST(TableTextRules, LeadersPartCellsAndAreNoText)
{
    const std::vector<std::pair<const char *, const char *>> items = {
        {"Damklippning", "520 kr"}, {"Herrklippning", "450 kr"}, {"Toning", "890 kr"}};
    for (const QString &dot : {QStringLiteral("."), QStringLiteral("\u00b7"), QStringLiteral("\u2026")}) {
        const int perGlyph = dot == QStringLiteral("\u2026") ? 3 : 1;
        for (const int glyphs : {1, 2, 3, 0}) { // 0: the leader fills the white to the time
            for (const bool blanks : {false, true}) {
                SCOPED_TRACE(testing::Message() << glyphs << " × " << dot.toStdString()
                                                << (blanks ? ", a blank either side" : ", tight"));
                const QString blank = blanks ? QStringLiteral(" ") : QString();
                std::vector<std::pair<double, std::vector<std::pair<QString, double>>>> lines = {
                    {700, {{QStringLiteral("Behandling"), 50}, {QStringLiteral("Tid"), 215}, {QStringLiteral("Pris"), 300}}}};
                double y = 700;
                int dots = 0;
                for (const auto &[name, price] : items) {
                    y -= 16;
                    // The time right-aligned at 230, after the name and its dots, tight or a blank
                    // apart; a few dots leave a column gap before it.
                    const QString before = QString::fromUtf8(name) + blank;
                    const int fill = int((200 - 50) / 5 - before.size() - blank.size());
                    const int count = glyphs > 0 ? glyphs : fill;
                    dots = count * perGlyph;
                    const QString text = before + dot.repeated(count) + (glyphs > 0 ? QString() : blank);
                    if (glyphs > 0)
                        lines.push_back({y, {{text, 50}, {QStringLiteral("30 min"), 200}, {QString::fromUtf8(price), 300}}});
                    else
                        lines.push_back({y, {{text + QStringLiteral("30 min"), 50}, {QString::fromUtf8(price), 300}}});
                }
                const tables::Reading reading = *tablewords::readCharacters(leaderPage(lines));
                ASSERT_EQ(reading.tables.size(), 1u);
                const QList<QStringList> read = tables::texts(reading.tables.front());
                if (glyphs == 0) {
                    EXPECT_GE(dots, 3); // kLeaderDots
                    EXPECT_EQ(read, (QList<QStringList>{{"Behandling", "Tid", "Pris"},
                                                        {"Damklippning", "30 min", "520 kr"},
                                                        {"Herrklippning", "30 min", "450 kr"},
                                                        {"Toning", "30 min", "890 kr"}}))
                        << tablewords::shown(read);
                    EXPECT_EQ(reading.rules.size(), items.size());
                } else {
                    // The dots stay the name's text.
                    EXPECT_TRUE(reading.rules.empty());
                    ASSERT_EQ(read.size(), 4) << tablewords::shown(read);
                    EXPECT_EQ(read[1].value(0), QStringLiteral("Damklippning") + blank + dot.repeated(glyphs))
                        << tablewords::shown(read);
                    EXPECT_EQ(read[1].value(1), QStringLiteral("30 min")) << tablewords::shown(read);
                }
            }
        }
    }
}

// A leader that stops short of the value it leads to, more than a word space before it (the value
// set flush right where whole dots no longer fit), still parts the two and is no text when it is 3
// em long or longer (kLongLeader); shorter, it may be an ellipsis ending the cell, and stays its
// text. Swept over the leader's length at 10 pt, 5.5 pt of white after it.
TEST(TableTextRules, ALongLeaderStoppingShortOfTheValueLeadsToIt)
{
    const struct {
        int dots; // 5 pt each: half an em
        bool leader;
    } cases[] = {{3, false}, {5, false}, {7, true}, {16, true}};
    const std::vector<std::pair<const char *, const char *>> items = {
        {"Herrklippning", "520 kr"}, {"Barnklippning", "450 kr"}, {"Hårinpackning", "890 kr"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.dots << " dots");
        // The name, a blank, the dots and 5.5 pt of white before the time.
        const double time = 50 + 5.0 * (13 + 1 + c.dots) + 5.5, price = time + 100;
        std::vector<std::pair<double, std::vector<std::pair<QString, double>>>> lines = {
            {700,
             {{QStringLiteral("Behandling"), 50},
              {QStringLiteral("Tid"), time},
              {QStringLiteral("Pris"), price}}}};
        double y = 700;
        for (const auto &[name, cost] : items) {
            y -= 16;
            lines.push_back({y,
                             {{QString::fromUtf8(name) + QStringLiteral(" ") + QString(c.dots, u'.'), 50},
                              {QStringLiteral("30 min"), time},
                              {QString::fromUtf8(cost), price}}});
        }
        const tables::Reading reading = *tablewords::readCharacters(leaderPage(lines));
        ASSERT_EQ(reading.tables.size(), 1u);
        const QList<QStringList> read = tables::texts(reading.tables.front());
        ASSERT_EQ(read.size(), 4) << tablewords::shown(read);
        const QString name = c.leader ? QStringLiteral("Herrklippning")
                                      : QStringLiteral("Herrklippning ") + QString(c.dots, u'.');
        EXPECT_EQ(read[1], (QStringList{name, "30 min", "520 kr"})) << tablewords::shown(read);
        EXPECT_EQ(reading.rules.size(), c.leader ? items.size() : 0u);
    }
}
