// Columns of tables other programs make, from word geometry: runs cut at the row's own gaps, wide
// headers and headers aligned apart from their numbers kept to their columns, and numbers read
// with their column.
#include "TableWords.h"

#include "tables/TableRuns.h"

#include "tables/TableReader.h"

#include <gtest/gtest.h>

#include <cstring>

using TableRows = QList<QList<tables::Cell>>;
using tablewords::Page;

namespace {

QList<QStringList> numbers(const TableRows &rows)
{
    QList<QStringList> result;
    for (const QList<tables::Cell> &row : rows) {
        QStringList line;
        for (const tables::Cell &cell : row)
            line << cell.number.value_or(QStringLiteral("-"));
        result << line;
    }
    return result;
}

} // namespace

// Cells closer than the old cut (2.5 average character widths) stay apart; word spaces inside a
// cell (under 3 pt) stay inside it.
TEST(TableColumns, RunsAreCutAtGapsWiderThanTheRowsAverageCharacter)
{
    Page page;
    page.row(700, {{"Austria", 50}, {"8.9", 100}, {"83,879", 127}})
        .row(680, {{"Germany", 50}, {"83.2", 95}, {"357,588", 122}})
        .row(660, {{"Sweden", 50}, {"10.5", 95}, {"450,295", 122}, {"(land", 165}, {"area)", 193}});
    EXPECT_EQ(tables::texts(page.tables()),
              (QList<QStringList>{{"Austria", "8.9", "83,879", ""},
                                  {"Germany", "83.2", "357,588", ""},
                                  {"Sweden", "10.5", "450,295", "(land area)"}}));
}

// One wide run (a title over two columns) neither merges the columns of every other row nor makes
// one of its own: it goes to the nearest column its row leaves empty.
TEST(TableColumns, AWideRunJoinsTheNearestColumnItsRowLeavesEmpty)
{
    Page page;
    page.row(700, {{"Region", 50}, {"Befolkning_och_yta_2023", 150}})
        .row(680, {{"Norr", 50}, {"120", 150}, {"45", 250}})
        .row(660, {{"Syd", 50}, {"340", 150}, {"12", 250}});
    EXPECT_EQ(tables::texts(page.tables()),
              (QList<QStringList>{
                  {"Region", "Befolkning_och_yta_2023", ""}, {"Norr", "120", "45"}, {"Syd", "340", "12"}}));
}

// Headers set close together are cut at their word space where the other rows leave a gap.
TEST(TableColumns, ARunOverAGapIsCutAtItsWordSpaceThere)
{
    Page page;
    page.row(700, {{"Län", 50}, {"Residensstad", 150}, {"Folkmängd", 212}})
        .row(680, {{"Skåne", 50}, {"Malmö", 150}, {"1 414 537", 230}})
        .row(660, {{"Gotland", 50}, {"Visby", 150}, {"61 001", 245}});
    const TableRows tables = page.tables();
    EXPECT_EQ(tables::texts(tables), (QList<QStringList>{{"Län", "Residensstad", "Folkmängd"},
                                                                {"Skåne", "Malmö", "1 414 537"},
                                                                {"Gotland", "Visby", "61 001"}}));
}

// A left-aligned header over right-aligned numbers is one column with them, not one of its own.
TEST(TableColumns, AHeaderOnlyOneRowUsesJoinsTheColumnBesideIt)
{
    Page page;
    page.row(700, {{"Artikel", 50}, {"Antal", 150}, {"Rabatt", 250}})
        .row(680, {{"Stol", 50}, {"4", 195}, {"10", 290}})
        .row(660, {{"Bord", 50}, {"12", 190}})
        .row(640, {{"Lampa", 50}, {"6", 195}, {"5", 295}});
    EXPECT_EQ(
        tables::texts(page.tables()),
        (QList<QStringList>{
            {"Artikel", "Antal", "Rabatt"}, {"Stol", "4", "10"}, {"Bord", "12", ""}, {"Lampa", "6", "5"}}));
}

// Numbers as they are printed: Swedish and English grouping and decimals, a value that reads two
// ways as the rest of its column reads (else as its table does), a raised footnote mark left out.
TEST(TableColumns, NumbersAreReadWithTheirColumn)
{
    Page english;
    english.row(700, {{"Country", 50}, {"Pop.", 150}, {"Area", 250}, {"GDP", 350}})
        .row(680, {{"Austria", 50}, {"8.9", 150}, {"83,879", 250}, {"477", 350}})
        .row(660, {{"Russia", 50}, {"144.1", 150}, {"17,098,246^a", 250}, {"2,240", 350}});
    const TableRows englishTables = english.tables();
    EXPECT_EQ(englishTables.value(2).value(2).text, QStringLiteral("17,098,246a"));
    EXPECT_EQ(numbers(englishTables),
              (QList<QStringList>{
                  {"-", "-", "-", "-"}, {"-", "8.9", "83879", "477"}, {"-", "144.1", "17098246", "2240"}}));

    Page swedish;
    swedish.row(700, {{"Län", 50}, {"Folk", 150}, {"Yta", 250}, {"Andel", 350}})
        .row(680, {{"Riket", 50}, {"10 452 326", 150}, {"407 283,6", 250}, {"627,4", 350}})
        .row(660, {{"Uppsala", 50}, {"273.879.750^1", 150}, {"8 188,9", 250}, {"1,234", 350}});
    EXPECT_EQ(numbers(swedish.tables()), (QList<QStringList>{{"-", "-", "-", "-"},
                                                             {"-", "10452326", "407283.6", "627.4"},
                                                             {"-", "273879750", "8188.9", "1.234"}}));
}

TEST(TableColumns, AValueThatReadsTwoWaysWithoutAnyHintStaysText)
{
    Page page;
    page.row(700, {{"Kod", 50}, {"Värde", 150}})
        .row(680, {{"A", 50}, {"1,250", 150}})
        .row(660, {{"B", 50}, {"40", 150}});
    EXPECT_EQ(numbers(page.tables()), (QList<QStringList>{{"-", "-"}, {"-", "-"}, {"-", "40"}}));
}

// Typing never changes a value: a column of departures that holds a time with a leading zero (or
// one after a colon) keeps every clock time as text, however it would read as a number; a column of
// plain clock-shaped decimals without one stays numbers; a column of decimal commas reads a cell
// written with a decimal point as text, and the other way round; the header stays text.
TEST(TableColumns, TypingNeverChangesAValue)
{
    const auto column = [](std::initializer_list<const char *> cells) {
        Page page;
        page.row(700, {{"Tur", 50}, {"Avgång", 150}});
        double y = 680;
        int n = 1;
        for (const char *cell : cells) {
            page.row(y, {{QByteArray::number(n++).constData(), 50}, {cell, 150}});
            y -= 20;
        }
        QStringList read;
        for (const QStringList &row : numbers(page.tables()))
            read << row.value(1);
        return read;
    };
    EXPECT_EQ(column({"06.25", "10.40", "14.00"}), (QStringList{"-", "-", "-", "-"}));
    EXPECT_EQ(column({"9:40", "10.40", "14.00"}), (QStringList{"-", "-", "-", "-"}));
    EXPECT_EQ(column({"10.40", "14.00", "12.05"}), (QStringList{"-", "10.4", "14", "12.05"}));
    EXPECT_EQ(column({"3,25", "10.40", "1 250,50"}), (QStringList{"-", "3.25", "-", "1250.5"}));
    EXPECT_EQ(column({"1,250.75", "10,40", "8.5"}), (QStringList{"-", "1250.75", "-", "8.5"}));
    // Neither way shared: each cell its own one way.
    EXPECT_EQ(column({"3,25", "8.5", "12"}), (QStringList{"-", "3.25", "8.5", "12"}));
}

// A unit column beside right-aligned counts, its units set closer than a word space: the header
// parts there too ("Antal" ends where the counts do, "Enhet" starts where the units do), so the gap
// the rows share is a column edge, however narrow; under one header over both, a count and its unit
// stay one cell. Swept over the gap from 1 to 4.5 pt (word spaces 3 pt).
TEST(TableColumns, AGapTheHeaderPartsTooPartsColumnsHoweverNarrow)
{
    for (const double gap : {1.0, 2.0, 2.85, 3.5, 4.5}) {
        for (const bool parted : {true, false}) {
            SCOPED_TRACE(testing::Message()
                         << "gap " << gap << (parted ? ", the header parted" : ", one header"));
            Page page;
            // Counts end at 200, units start at 200 + gap.
            const double unit = 200 + gap;
            if (parted)
                page.row(700,
                         {{"Art", 50}, {"Beskrivning", 90}, {"Antal", 175}, {"Enhet", unit}, {"Pris", 260}});
            else
                page.row(700, {{"Art", 50}, {"Beskrivning", 90}, {"Mängd", 180}, {"Pris", 260}});
            page.row(680, {{"K1", 50}, {"Ny", 90}, {"mall", 103}, {"16", 190}, {"tim", unit}, {"1150", 260}})
                .row(660, {{"K2", 50}, {"Kort", 90}, {"möte", 113}, {"1", 195}, {"st", unit}, {"950", 265}})
                .row(640, {{"R3", 50}, {"Resa", 90}, {"hem", 113}, {"412", 185}, {"km", unit}, {"25", 270}});
            const QList<QStringList> read = page.texts();
            if (parted) {
                EXPECT_EQ(read, (QList<QStringList>{{"Art", "Beskrivning", "Antal", "Enhet", "Pris"},
                                                    {"K1", "Ny mall", "16", "tim", "1150"},
                                                    {"K2", "Kort möte", "1", "st", "950"},
                                                    {"R3", "Resa hem", "412", "km", "25"}}))
                    << tablewords::shown(read);
            } else {
                EXPECT_EQ(read, (QList<QStringList>{{"Art", "Beskrivning", "Mängd", "Pris"},
                                                    {"K1", "Ny mall", "16 tim", "1150"},
                                                    {"K2", "Kort möte", "1 st", "950"},
                                                    {"R3", "Resa hem", "412 km", "25"}}))
                    << tablewords::shown(read);
            }
        }
    }
}

// A monospaced line's space is exactly one character wide (6 pt at 10 pt here, as a printout sets
// it): the words it parts stay one run, however the page's positions round.
TEST(TableColumns, AMonospacedLinesSpaceStaysInsideItsRun)
{
    for (const double origin : {28.2, 36.0, 100.3, 411.7}) {
        SCOPED_TRACE(origin);
        std::vector<tables::Word> words;
        double x = origin;
        for (const char *text : {"Verifikationslista", "december", "2026", "serie", "A"}) {
            tables::Word w = tablewords::word(text, x, 749.13, 10);
            w.right = x + 6.0 * double(w.text.size());
            w.characterWidths = w.width();
            words.push_back(w);
            x = w.right + 6.0;
        }
        tables::TextUnits units;
        EXPECT_EQ(tables::runsOf(words, tablewords::all(words), {}, units).size(), 1u);
    }
    // A printout's row, its columns several characters apart and a cell's words one apart, or
    // one apart off by the rounding a page turned a little carries.
    for (const double off : {0.0, 1e-4, -1e-4}) {
        SCOPED_TRACE(testing::Message() << "a cell's space off by " << off);
        std::vector<tables::Word> words;
        for (const auto &[text, at] : std::vector<std::pair<const char *, double>>{{"A22", 0},
                                                                                   {"2026-10-12", 8},
                                                                                   {"2650", 22},
                                                                                   {"Momsredovisning", 30},
                                                                                   {"sep", 46},
                                                                                   {"12", 76},
                                                                                   {"430,00", 79}}) {
            const double x = 50 + 6.0 * at + (std::string(text) == "sep" ? off : 0.0);
            tables::Word w = tablewords::word(text, x, 749.13, 10);
            w.right = x + 6.0 * double(w.text.size());
            w.characterWidths = w.width();
            words.push_back(w);
        }
        tables::TextUnits units;
        QStringList runs;
        for (const tables::Run &run : tables::runsOf(words, tablewords::all(words), {}, units))
            runs << run.whole.text;
        EXPECT_EQ(runs, (QStringList{"A22", "2026-10-12", "2650", "Momsredovisning sep", "12 430,00"}));
    }
}

// A value's digit groups stay one number however far apart a printout or an OCR sets them (from
// 0.3 to 1.5 em here, the groups right-aligned, and one value written without its space, as an
// OCR may), while the header does not part them; under a header of their own each (three-digit
// counts under months) they are columns however close, unless a group led by a zero ("000") shows
// they are one value's.
TEST(TableColumns, DigitGroupsSetFarApartStayOneNumberUnlessTheHeaderPartsThem)
{
    enum Header { spanning, parted, partedOverZeros };
    for (const double space : {3.0, 6.0, 10.0, 15.0}) {
        for (const Header header : {spanning, parted, partedOverZeros}) {
            SCOPED_TRACE(testing::Message() << space << " pt between groups, header " << int(header));
            Page page;
            // The groups of three end at 250, the leading groups at 235 - space.
            const double three = 235, lead = three - space;
            if (header == spanning)
                page.row(700, {{"Nr", 50}, {"Namn", 90}, {"Värde", lead - 10}});
            else
                page.row(700, {{"Nr", 50}, {"Namn", 90}, {"jan", lead - 15}, {"feb", three}});
            const char *first = header == partedOverZeros ? "000" : "400";
            page.row(680, {{"1", 50}, {"Skrivbord", 90}, {"18", lead - 10}, {first, three}})
                .row(660, {{"2", 50}, {"Stol", 90}, {"4", lead - 5}, {"200", three}})
                .row(640, {{"3", 50}, {"Bokhylla", 90}, {"115", lead - 15}, {"980", three}});
            if (header == spanning)
                page.row(620, {{"4", 50}, {"Lampa", 90}, {"7495", three - 5}});
            const QList<QStringList> read = page.texts();
            if (header == parted) {
                EXPECT_EQ(read, (QList<QStringList>{{"Nr", "Namn", "jan", "feb"},
                                                    {"1", "Skrivbord", "18", "400"},
                                                    {"2", "Stol", "4", "200"},
                                                    {"3", "Bokhylla", "115", "980"}}))
                    << tablewords::shown(read);
            } else {
                QList<QStringList> one{{"Nr", "Namn", header == spanning ? "Värde" : "jan feb"},
                                       {"1", "Skrivbord", header == spanning ? "18 400" : "18 000"},
                                       {"2", "Stol", "4 200"},
                                       {"3", "Bokhylla", "115 980"}};
                if (header == spanning)
                    one.append({"4", "Lampa", "7495"});
                EXPECT_EQ(read, one) << tablewords::shown(read);
            }
        }
    }
}

// A gap that runs down the table parts two columns however narrow it is, once wider than the word
// spaces beside it (2.5 pt here), with text on both sides in three rows or more: swept across that
// width. The header is centred, so no edge lines up with it.
TEST(TableColumns, AGapRunningDownTheTablePartsColumnsWiderThanItsWordSpaces)
{
    for (const double gap : {2.0, 2.5, 2.8, 3.0, 3.5, 4.5}) {
        for (const int rows : {2, 3}) {
            SCOPED_TRACE(testing::Message() << "gap " << gap << ", " << rows << " rows under the header");
            // Amounts right-aligned to end at 200, statuses from 200 + gap.
            Page page;
            page.row(700, {{"Kund", 50}, {"Belopp", 167}, {"Status", 204 + gap}});
            const std::pair<const char *, const char *> cells[] = {
                {"Obetald", "906,56"}, {"Betald", "120,00"}, {"Kredit", "311,75"}};
            const char *names[][2] = {{"Berg", "AB"}, {"Ek", "HB"}, {"Lind", "Bygg"}};
            for (int r = 0; r < rows; ++r)
                page.row(680 - 20 * r, {{names[r][0], 50},
                                        {names[r][1], 52.5 + 5 * strlen(names[r][0])},
                                        {"42", 157.5},
                                        {cells[r].second, 170},
                                        {cells[r].first, 200 + gap}});
            const bool parted = gap > 2.5 * 1.15 && rows + 1 >= 3;
            QList<QStringList> expected{parted ? QStringList{"Kund", "Belopp", "Status"}
                                               : QStringList{"Kund", "Belopp Status"}};
            for (int r = 0; r < rows; ++r) {
                const QString name = QString::fromUtf8(names[r][0]) + ' ' + QString::fromUtf8(names[r][1]);
                const QString amount = QStringLiteral("42 ") + QString::fromUtf8(cells[r].second);
                expected << (parted ? QStringList{name, amount, QString::fromUtf8(cells[r].first)}
                                    : QStringList{name, amount + ' ' + QString::fromUtf8(cells[r].first)});
            }
            EXPECT_EQ(page.texts(), expected) << tablewords::shown(page.texts());
        }
    }
}

// Digit groups that line up down a column (right-aligned amounts of one length) leave a gap
// between them in every row: it parts no value.
TEST(TableColumns, AGapBetweenTheDigitGroupsOfAColumnPartsNothing)
{
    Page page;
    page.row(700, {{"Vara", 50}, {"Pris", 130}})
        .row(680, {{"Kaffe", 50}, {"1", 125}, {"200", 132.5}})
        .row(660, {{"Te", 50}, {"3", 125}, {"400", 132.5}})
        .row(640, {{"Socker", 50}, {"5", 125}, {"600", 132.5}});
    EXPECT_EQ(numbers(page.tables()),
              (QList<QStringList>{{"-", "-"}, {"-", "1200"}, {"-", "3400"}, {"-", "5600"}}));
}

// A number's digit groups stay one value where a column's aligned edge falls between them: the
// last group of "1 122" starts where the header and most of the column's three-digit amounts start
// (right-aligned amounts), whatever the group space and at any size.
TEST(TableColumns, AnAlignedEdgeNeverCutsANumbersDigitGroups)
{
    const std::vector<std::pair<const char *, const char *>> body = {
        {"274", "685"}, {"226", "565"}, {"62", "155"}, {"248", "620"}, {"38", "95"}, {"274", "685"}};
    for (const double scale : {0.5, 1.0, 2.0}) {
        for (const double groupSpace : {0.1, 0.2, 0.3, 0.35}) {
            for (const double headerOffset : {-0.5, 0.0, 0.5}) {
                SCOPED_TRACE(testing::Message() << "scale " << scale << ", group space " << groupSpace
                                                << " em, header " << headerOffset << " pt off");
                std::vector<tables::Word> words;
                int line = 0;
                // Words of a 10 pt font, 5 pt per character, at scale; right-aligned ones end at x.
                const auto add = [&](const char *text, double x, double y, bool right = false) {
                    const double width = 5.0 * double(QString::fromUtf8(text).size());
                    words.push_back(tablewords::word(text, (right ? x - width : x) * scale, y * scale, 10 * scale, line));
                };
                add("Datum", 50, 700);
                add("Km", 150 + headerOffset, 700);
                add("Belopp", 250, 700);
                double y = 700;
                for (const auto &[km, amount] : body) {
                    y -= 16;
                    ++line;
                    add("2026-10-02", 50, y);
                    add(km, 165, y, true);
                    add(amount, 280, y, true);
                }
                y -= 16;
                ++line;
                add("Summa", 50, y);
                add("1", 150 - groupSpace * 10, y, true);
                add("122", 165, y, true);
                add("2 805", 280, y, true);
                const std::optional<tables::Reading> reading = tables::read(words, {});
                ASSERT_TRUE(reading && reading->tables.size() == 1);
                const tables::Table &table = reading->tables.front();
                const QList<tables::Cell> &sum = table.back();
                EXPECT_EQ(table.size(), 8);
                EXPECT_EQ(tables::texts({sum}), (QList<QStringList>{{"Summa", "1 122", "2 805"}}))
                    << tablewords::shown(tables::texts(table));
                EXPECT_EQ(sum.value(1).number, QStringLiteral("1122"));
            }
        }
    }
}

// A header merged over three year columns sits in the first column of its span, however much
// narrower than the years the right-aligned counts under them are (the span is the cells', years
// included, not the counts' alone) and wherever within a fifth of an em of the span's centre it is set.
TEST(TableColumns, AHeaderMergedOverNarrowColumnsStandsInTheFirstOfThem)
{
    // Years 20 pt wide, 6 pt apart: spans 150–222 and 232–304, centred at 186 and 268.
    const std::vector<double> years = {150, 176, 202, 232, 258, 284};
    for (const int digits : {1, 2, 3, 4}) {
        for (const double off : {-2.0, 0.0, 2.0}) {
            SCOPED_TRACE(testing::Message() << digits << " digits, header " << off << " pt off centre");
            Page page;
            page.row(720, {{"Nybyggnad", 186 - 22.5 + off}, {"Tillbyggnad", 268 - 27.5 + off}});
            std::vector<std::pair<const char *, double>> head = {{"Kommundel", 50}};
            const char *yearTexts[] = {"2024", "2025", "2026", "2024", "2025", "2026"};
            for (std::size_t k = 0; k < years.size(); ++k)
                head.push_back({yearTexts[k], years[k]});
            page.row(706, head);
            const char *counts[][4] = {{"4", "41", "412", "4120"}, {"3", "38", "388", "3880"},
                                       {"9", "96", "960", "9600"}};
            const char *labels[] = {"Centrum", "Norrby", "Söder"};
            QList<QStringList> expected = {{"", "Nybyggnad", "", "", "Tillbyggnad", "", ""},
                                           {"Kommundel", "2024", "2025", "2026", "2024", "2025", "2026"}};
            for (int r = 0; r < 3; ++r) {
                const char *count = counts[r][digits - 1];
                std::vector<std::pair<const char *, double>> row = {{labels[r], 50}};
                QStringList cells = {QString::fromUtf8(labels[r])};
                for (const double x : years) {
                    row.push_back({count, x + 20 - 5.0 * digits});
                    cells << QString::fromUtf8(count);
                }
                page.row(692 - 14 * r, row);
                expected << cells;
            }
            const QList<QStringList> read = page.texts();
            EXPECT_EQ(read, expected) << tablewords::shown(read);
        }
    }
}
