// Rows of tables without a ruled grid, from word geometry: the lines of a wrapped cell join their
// row, broken values join without a space, and lines over and under a table that cross its
// columns are none of its rows.
#include "TableWords.h"

#include "tables/TableReader.h"

#include <gtest/gtest.h>

using tablewords::Page;

// A value broken after its hyphen or slash joins the next line without a space; other lines join
// with one, also after a dash that stands apart. A word the typesetter hyphenated at the line's end
// joins without its hyphen, unless its first part is a single letter or ends in a capital ("e-",
// "LED-"); before a connective ("och") the hyphen of a compound's shared part stays, with a space.
TEST(TableRows, BrokenValuesJoinWithoutASpace)
{
    Page page;
    page.row(700, {{"Nr", 50}, {"Ort", 120}, {"Not", 220}, {"Antal", 300}})
        .row(680, {{"2026-", 50}, {"Göteborg/", 120}, {"Summa", 220}, {"-", 247.5}, {"12", 300}})
        .row(669, {{"1001", 50}, {"Malmö", 120}, {"netto", 220}})
        .row(653, {{"2026-1002", 50}, {"Lund", 120}, {"brutto", 220}, {"3", 300}});
    EXPECT_EQ(page.texts(), (QList<QStringList>{{"Nr", "Ort", "Not", "Antal"},
                                                {"2026-1001", "Göteborg/Malmö", "Summa - netto", "12"},
                                                {"2026-1002", "Lund", "brutto", "3"}}))
        << tablewords::shown(page.texts());
    const struct {
        const char *first, *second, *joined;
    } words[] = {{"kollektiv-", "trafik", "kollektivtrafik"},     {"Ha-", "gaskolan", "Hagaskolan"},
                 {"gång-", "och cykelväg", "gång- och cykelväg"}, {"e-", "underskrift", "e-underskrift"},
                 {"LED-", "armaturer", "LED-armaturer"},          {"Öst-", "Europa", "Öst-Europa"}};
    for (const auto &w : words) {
        SCOPED_TRACE(w.joined);
        Page wrapped;
        wrapped.row(700, {{"Nr", 50}, {"Text", 120}, {"Antal", 300}})
            .row(680, {{"1", 50}, {w.first, 120}, {"12", 300}})
            .row(669, {{w.second, 120}})
            .row(653, {{"2", 50}, {"Lund", 120}, {"3", 300}});
        EXPECT_EQ(wrapped.texts().value(1).value(1), QString::fromUtf8(w.joined))
            << tablewords::shown(wrapped.texts());
    }
}

// A line of one cell between two rows, however far below the row above, continues it: no text in
// a table is left out.
TEST(TableRows, ALineOfOneCellBetweenTwoRowsContinuesTheRowAbove)
{
    for (const double below : {8.0, 11.0, 14.0}) {
        SCOPED_TRACE(below);
        Page page;
        page.row(700, {{"Kod", 50}, {"Text", 120}, {"Antal", 220}})
            .row(680, {{"A1", 50}, {"Planering", 120}, {"12", 220}})
            .row(680 - below, {{"och", 120}, {"uppstart", 140}})
            .row(652, {{"B2", 50}, {"Bygge", 120}, {"64", 220}});
        EXPECT_EQ(page.texts(), (QList<QStringList>{{"Kod", "Text", "Antal"},
                                                    {"A1", "Planering och uppstart", "12"},
                                                    {"B2", "Bygge", "64"}}))
            << tablewords::shown(page.texts());
    }
}

// A sentence right under a table whose words do not line up with its columns is no row of it,
// however many of its word spaces are wide.
TEST(TableRows, ASentenceUnderATableIsNoRowOfIt)
{
    const QList<QStringList> table{
        {"Artikel", "Lager", "Antal"}, {"Skruv", "Norr", "1200"}, {"Bricka", "Syd", "3000"}};
    for (const double spread : {1.0, 6.0, 12.0}) {
        SCOPED_TRACE(spread);
        Page page;
        page.row(700, {{"Artikel", 50}, {"Lager", 120}, {"Antal", 190}})
            .row(680, {{"Skruv", 50}, {"Norr", 120}, {"1200", 195}})
            .row(660, {{"Bricka", 50}, {"Syd", 120}, {"3000", 195}})
            .row(640, {{"Siffrorna", 50},
                       {"avser", 100 + spread},
                       {"antal", 130 + 2 * spread},
                       {"efter", 160 + 3 * spread},
                       {"inventering.", 190 + 4 * spread}});
        EXPECT_EQ(page.texts(), table) << tablewords::shown(page.texts());
    }
}

// A title over the table that crosses its columns is a heading, parted from it by a rule, by a gap
// wider than its rows stand apart, or by nothing over a full header (it runs past the dates'
// start from where the first column starts); a single row that lines up with them is a row of the
// table whatever white parts it from the table (a printout's header set a blank line off).
TEST(TableRows, ATitleOverATableThatCrossesItsColumnsIsAHeading)
{
    const QList<QStringList> body{
        {"Ver", "Datum", "Belopp"}, {"A1", "2026-10-01", "12 500,00"}, {"A2", "2026-10-04", "8 000,00"}};
    for (const bool ruled : {false, true}) {
        for (const double above : {16.0, 30.0}) {
            SCOPED_TRACE(testing::Message()
                         << (ruled ? "ruled" : "not ruled") << ", " << above << " pt above");
            const auto page = [&](std::initializer_list<std::pair<const char *, double>> title) {
                Page p;
                p.row(676 + above, title)
                    .row(676, {{"Ver", 50}, {"Datum", 80}, {"Belopp", 170}})
                    .row(660, {{"A1", 50}, {"2026-10-01", 80}, {"12", 157.5}, {"500,00", 170}})
                    .row(644, {{"A2", 50}, {"2026-10-04", 80}, {"8", 162.5}, {"000,00", 170}});
                return p;
            };
            std::vector<platform::PdfRuling> rulings;
            if (ruled)
                rulings.push_back({QRectF(QPointF(45, 689), QPointF(205, 689))});
            const QList<QStringList> crossing =
                page({{"VERIFIKATIONSLISTAN", 50}, {"SIDA", 160}, {"1", 185}}).texts(rulings);
            EXPECT_EQ(crossing, body) << tablewords::shown(crossing);
            const QList<QStringList> linedUp = QList<QStringList>{{"Kod", "Dag", "Kronor"}} + body;
            const QList<QStringList> read = page({{"Kod", 50}, {"Dag", 80}, {"Kronor", 170}}).texts(rulings);
            EXPECT_EQ(read, linedUp) << tablewords::shown(read);
        }
    }
}

// A header spread over some of the columns, centred over them on a line of its own right over the
// table, is a row of it; the same line between two tables is a heading that parts them, and so is
// one that is not centred.
TEST(TableRows, AHeaderSpreadOverColumnsRightOverTheTableIsARow)
{
    const auto table = [](Page &page, double top) {
        page.row(top, {{"Butik", 50}, {"2025", 130}, {"2026", 180}, {"Kommentar", 230}})
            .row(top - 20, {{"Centrum", 50}, {"1240", 130}, {"1315", 180}, {"Ombyggd", 230}})
            .row(top - 40, {{"Hamnen", 50}, {"860", 135}, {"910", 185}, {"Ny", 230}});
    };
    const QList<QStringList> body{{"Butik", "2025", "2026", "Kommentar"},
                                  {"Centrum", "1240", "1315", "Ombyggd"},
                                  {"Hamnen", "860", "910", "Ny"}};
    // "Tkr totalt" over the gap between 2025 and 2026: centred on them from 140, not from 132.
    for (const double x : {140.0, 132.0}) {
        SCOPED_TRACE(x);
        Page over;
        over.row(720, {{"Tkr", x}, {"totalt", x + 20}});
        table(over, 700);
        // Cut at its word space in the gap, as a run over a gap is.
        const QList<QStringList> spread = QList<QStringList>{{"", "Tkr", "totalt", ""}} + body;
        EXPECT_EQ(over.texts(), x == 140.0 ? spread : body) << tablewords::shown(over.texts());

        Page between;
        table(between, 760);
        between.row(700, {{"Tkr", x}, {"totalt", x + 20}});
        table(between, 680);
        EXPECT_EQ(between.texts(), body + QList<QStringList>{{}} + body)
            << tablewords::shown(between.texts());
    }
}

// A line centred over some of the columns right over the table is a header spread over them when
// it is set in the cells' size, and a title (no row) when it is set larger: from about 1.11 times
// their size on. Swept over the line's size at two sizes of the cells.
TEST(TableRows, ALineSetLargerOverTheColumnsIsATitleNotAHeader)
{
    for (const double size : {10.0, 16.0}) {
        for (const double ratio : {1.0, 1.05, 1.1, 1.12, 1.2, 1.5}) {
            SCOPED_TRACE(testing::Message() << size << " pt, the line " << ratio << " times as large");
            const double s = size / 10;
            std::vector<tables::Word> words;
            int line = 0;
            const auto row = [&](double y, std::initializer_list<std::pair<const char *, double>> cells) {
                for (const auto &[text, x] : cells)
                    words.push_back(tablewords::word(text, x * s, y * s, size, line));
                ++line;
            };
            // Centred over the columns of the years, 130 to 200.
            const double title = size * ratio, width = 0.5 * title * 8;
            words.push_back(tablewords::word("Tusental", 165 * s - width / 2, 720 * s, title, line++));
            row(700, {{"Butik", 50}, {"2025", 130}, {"2026", 180}, {"Kommentar", 230}});
            row(680, {{"Centrum", 50}, {"1240", 130}, {"1315", 180}, {"Ombyggd", 230}});
            row(660, {{"Hamnen", 50}, {"860", 135}, {"910", 185}, {"Ny", 230}});
            const tables::Reading reading = *tables::read(words, {});
            ASSERT_EQ(reading.tables.size(), 1u);
            const QList<QStringList> read = tables::texts(reading.tables.front());
            const bool header = ratio <= 1.1;
            EXPECT_EQ(read.size(), header ? 4 : 3) << tablewords::shown(read);
            EXPECT_EQ(read.front().contains(QStringLiteral("Tusental")), header) << tablewords::shown(read);
        }
    }
}

// A header cell wrapped onto two lines keeps both, set at the top, the middle or the bottom of the
// header row, also in a table with no other wrapped cell; a line of text right over the header is
// none of its cells.
TEST(TableRows, AWrappedHeaderCellKeepsItsLinesWhereverItIsSet)
{
    const QList<QStringList> table{
        {"Kod", "Sista betalningsdag", "Belopp"}, {"A1", "2026-10-01", "120"}, {"B2", "2026-10-15", "75"}};
    const auto body = [](Page &page) {
        page.row(672, {{"A1", 50}, {"2026-10-01", 100}, {"120", 185}})
            .row(656, {{"B2", 50}, {"2026-10-15", 100}, {"75", 190}});
    };
    Page top, middle, bottom, underText;
    top.row(700, {{"Kod", 50}, {"Sista", 100}, {"Belopp", 170}}).row(688, {{"betalningsdag", 100}});
    middle.row(700, {{"Sista", 100}})
        .row(694, {{"Kod", 50}, {"Belopp", 170}})
        .row(688, {{"betalningsdag", 100}});
    bottom.row(700, {{"Sista", 100}}).row(688, {{"Kod", 50}, {"betalningsdag", 100}, {"Belopp", 170}});
    for (Page *page : {&top, &middle, &bottom}) {
        body(*page);
        EXPECT_EQ(page->texts(), table) << tablewords::shown(page->texts());
    }
    underText.row(705, {{"Tabellen", 50}, {"nedan.", 95}})
        .row(688, {{"Kod", 50}, {"Betalningsdag", 100}, {"Belopp", 170}});
    body(underText);
    EXPECT_EQ(underText.texts(), (QList<QStringList>{{"Kod", "Betalningsdag", "Belopp"},
                                                     {"A1", "2026-10-01", "120"},
                                                     {"B2", "2026-10-15", "75"}}))
        << tablewords::shown(underText.texts());
}

// Markers beside items of running text are a list, not a table, up to the longest marker
// ("viii.").
TEST(TableRows, MarkersBesideRunningTextAreAListNotATable)
{
    const QStringList items{QStringLiteral("Avtalet gäller från den dag båda parter har skrivit under."),
                            QStringLiteral("Uppsägning ska ske skriftligen och gäller efter tre månader."),
                            QStringLiteral("Priserna justeras en gång per år enligt det avtalade indexet.")};
    const auto page = [&](const std::vector<std::string> &markers) {
        Page built;
        double y = 700;
        for (qsizetype i = 0; i < items.size(); ++i) {
            std::vector<QByteArray> words;
            for (const QString &word : items[i].split(QLatin1Char(' ')))
                words.push_back(word.toUtf8());
            std::vector<std::pair<const char *, double>> placed{{markers[std::size_t(i)].c_str(), 40}};
            double x = 80 + 2.5 * double(i); // no word edges lined up by chance
            for (const QByteArray &word : words) {
                placed.push_back({word.constData(), x});
                x += 5.0 * double(QString::fromUtf8(word).size()) + 5;
            }
            built.row(y, placed);
            y -= 14;
        }
        return built.texts();
    };
    for (const std::vector<std::string> &markers : {std::vector<std::string>{"1.", "2.", "123."},
                                                    {"vi.", "vii.", "viii."},
                                                    {"a)", "b)", "c)"},
                                                    {"•", "•", "•"}})
        EXPECT_TRUE(page(markers).isEmpty()) << markers.back() << tablewords::shown(page(markers));
}

// Markers beside short items (no running text) are a list too, from one item to five; markers
// beside several columns, or beside amounts, are a table's numbered rows.
TEST(TableRows, MarkersBesideShortItemsAreAListNotATable)
{
    const char *items[] = {"Verksamhetsberättelse för 2026", "Budget för 2027", "Protokoll från årsmötet",
                           "Stadgar", "Medlemsförteckning"};
    for (const std::vector<const char *> &markers : {std::vector<const char *>{"•", "•", "•", "•", "•"},
                                                     {"1.", "2.", "3.", "4.", "5."},
                                                     {"a)", "b)", "c)", "d)", "e)"},
                                                     {"–", "–", "–", "–", "–"}}) {
        for (std::size_t count = 1; count <= 5; ++count) {
            SCOPED_TRACE(testing::Message() << count << " items after " << markers.front());
            Page page;
            for (std::size_t i = 0; i < count; ++i)
                page.row(700 - 14 * double(i), {{markers[i], 40}, {items[i], 60}});
            EXPECT_TRUE(page.texts().isEmpty()) << tablewords::shown(page.texts());
        }
        Page numbered;
        for (std::size_t i = 0; i < 3; ++i)
            numbered.row(700 - 14 * double(i), {{markers[i], 40}, {items[i], 60}, {"1250", 260}});
        EXPECT_EQ(numbered.texts().size(), 3) << tablewords::shown(numbered.texts());
        Page amounts;
        for (std::size_t i = 0; i < 3; ++i)
            amounts.row(700 - 14 * double(i), {{markers[i], 40}, {"1250", 60}});
        EXPECT_EQ(amounts.texts().size(), 3) << tablewords::shown(amounts.texts());
    }
}

// A row of several cells that sit over the table's columns, each wider than the values under it, is
// the table's header whatever white or rule parts it from the body (a longtable's header, a header
// under a double border), also where one of its cells heads a column no row fills (a comment
// column left empty).
TEST(TableRows, AHeaderOfCellsOverTheColumnsIsARowWhateverPartsItFromTheBody)
{
    const double pitch = 20;
    for (const bool emptyColumn : {false, true}) {
        for (const bool ruled : {false, true}) {
            for (const double gap :
                 ruled ? std::vector<double>{1.2, 2.0, 2.9} : std::vector<double>{1.2, 1.35, 1.45}) {
                SCOPED_TRACE(testing::Message() << (emptyColumn ? "a column nobody fills, " : "")
                                                << (ruled ? "a rule under it, " : "") << gap << " pitches apart");
                Page page;
                // Each header cell centred over its column, reaching into the white on both sides; a
                // comment column that no row fills.
                std::vector<std::pair<const char *, double>> head{
                    {"Beskrivning", 50}, {"Antal enheter", 122.5}, {"Belopp i kronor", 237.5}};
                if (emptyColumn)
                    head.push_back({"Kommentar", 330});
                head.push_back({"Status", 400});
                page.row(700, head);
                double y = 700 - gap * pitch;
                for (const auto &[name, count, amount] : {std::tuple("Kaffe", "12", "340"),
                                                          std::tuple("Te", "4", "96"),
                                                          std::tuple("Socker", "20", "410")}) {
                    page.row(y, {{name, 50}, {count, 150}, {amount, 260}, {"Klar", 400}});
                    y -= pitch;
                }
                std::vector<platform::PdfRuling> rulings;
                if (ruled) {
                    const double under = 700 - gap * pitch / 2 + 5;
                    rulings.push_back({QRectF(QPointF(45, under), QPointF(440, under))});
                }
                QStringList header{"Beskrivning", "Antal enheter", "Belopp i kronor"};
                if (emptyColumn)
                    header << "Kommentar";
                header << "Status";
                const QStringList blank = emptyColumn ? QStringList{""} : QStringList();
                const QList<QStringList> read = page.texts(rulings);
                EXPECT_EQ(read, (QList<QStringList>{header,
                                                    QStringList{"Kaffe", "12", "340"} + blank + QStringList{"Klar"},
                                                    QStringList{"Te", "4", "96"} + blank + QStringList{"Klar"},
                                                    QStringList{"Socker", "20", "410"} + blank + QStringList{"Klar"}}))
                    << tablewords::shown(read);
            }
        }
    }
}

// A cell wrapped onto one to five lines beside cells of one line set at its middle or its top
// makes one row with them, whatever the padding of the rows and the step of the lines, in its
// first, a middle or its last row.
TEST(TableRows, ACellOfManyLinesBesideCellsSetAtItsMiddleOrTopIsOneRow)
{
    const char *words[] = {"Orientering", "och", "skidor", "för", "barn"};
    for (const bool middle : {true, false}) {
        // Rows of one line stand further apart than the lines of a cell by kDistinctStep at least.
        for (const double padding : {3.0, 6.0, 12.0}) {
            for (const double step : {11.5, 12.0, 13.0}) {
                for (std::size_t lines = 1; lines <= 5; ++lines) {
                    for (std::size_t tall = 0; tall < 3; ++tall) {
                        SCOPED_TRACE(testing::Message() << (middle ? "middle, " : "top, ") << padding << " pt padding, "
                                                        << step << " pt step, " << lines << " lines in row " << tall);
                        Page page;
                        QList<QStringList> expected{{"Avdelning", "Medlemmar", "Dag"}};
                        double top = 700;
                        page.row(top - padding - 10, {{"Avdelning", 50}, {"Medlemmar", 160}, {"Dag", 240}});
                        top -= 2 * padding + 10;
                        const char *names[] = {"Fotboll", "Simning", "Innebandy"};
                        const char *counts[] = {"310", "96", "143"};
                        for (std::size_t r = 0; r < 3; ++r) {
                            const std::size_t n = r == tall ? lines : 1;
                            QStringList name;
                            for (std::size_t k = 0; k < n; ++k) {
                                const char *word = n == 1 ? names[r] : words[k];
                                name << QString::fromUtf8(word);
                                page.row(top - padding - 10 - step * double(k), {{word, 50}});
                            }
                            const double height = 10 + step * double(n - 1);
                            const double y = middle ? top - padding - height / 2 - 5 : top - padding - 10;
                            page.row(y, {{counts[r], 160}, {"Tisdag", 240}});
                            expected.append({name.join(QLatin1Char(' ')), QString::fromUtf8(counts[r]),
                                             QStringLiteral("Tisdag")});
                            top -= 2 * padding + height;
                        }
                        const QList<QStringList> read = page.texts();
                        EXPECT_EQ(read, expected) << tablewords::shown(read);
                    }
                }
            }
        }
    }
}

// A totals row under the table whose label runs on over the columns beside the first is its last
// row when its other cells line up with their columns (right-aligned amounts ending where the
// column's do); one whose amount stands apart from the column is text under the table.
TEST(TableRows, ATotalsRowWhoseLabelRunsOverTheColumnsIsTheLastRow)
{
    const QList<QStringList> table{{"Artikelnr", "Vara", "Lager", "Värde"},
                                   {"A-100001", "Skruv", "Norr", "1 200,00"},
                                   {"B-100002", "Bricka", "Syd", "300,00"}};
    // The label runs into the second column, or past it; the amount's right edge against the
    // column's (300), and whether it lines up (within a tenth of the text's size).
    for (const char *label : {"Lagervärdet", "Lagervärdessummeringen"}) {
        for (const auto &[end, linesUp] : std::vector<std::pair<double, bool>>{
                 {300, true}, {300.9, true}, {299.1, true}, {301.5, false}, {304, false}, {318, false}}) {
            SCOPED_TRACE(testing::Message() << label << ", the sum ending at " << end);
            const QString text = QString::fromUtf8(label);
            const std::vector<std::pair<const char *, double>> words = {
                {label, 50}, {"1", end - 38}, {"500,00", end - 30}};
            Page page;
            page.row(700, {{"Artikelnr", 50}, {"Vara", 100}, {"Lager", 180}, {"Värde", 275}})
                .row(680, {{"A-100001", 50}, {"Skruv", 100}, {"Norr", 180}, {"1", 262}, {"200,00", 270}})
                .row(660, {{"B-100002", 50}, {"Bricka", 100}, {"Syd", 180}, {"300,00", 270}})
                .row(640, words);
            QList<QStringList> expected = table;
            if (linesUp)
                expected.append({text, "", "", "1 500,00"});
            EXPECT_EQ(page.texts(), expected) << tablewords::shown(page.texts());
        }
    }
}

// A group's name on a line of its own with more white over it than the rows stand apart (a
// heading's space, over kTableGap row pitches or not) is a section row of the table when the rows
// under it follow the columns of the rows over it; over rows in columns of their own it is a
// heading between two tables.
TEST(TableRows, AGroupsNameWithSpaceOverItIsASectionRow)
{
    for (const double over : {20.0, 28.0, 32.0, 40.0, 60.0}) {
        for (const bool sameColumns : {true, false}) {
            SCOPED_TRACE(testing::Message() << over << " pt over the name, "
                                            << (sameColumns ? "the same columns" : "other columns"));
            Page page;
            page.row(700, {{"Behandling", 50}, {"Tid", 200}, {"Pris", 300}})
                .row(680, {{"Toning", 50}, {"60", 200}, {"890", 300}})
                .row(660, {{"Slingor", 50}, {"90", 200}, {"1250", 300}});
            const double y = 660 - over;
            page.row(y, {{"Klippning", 50}});
            const double second = sameColumns ? 200 : 140, third = sameColumns ? 300 : 380;
            page.row(y - 20, {{"Dam", 50}, {"30", second}, {"520", third}})
                .row(y - 40, {{"Herr", 50}, {"30", second}, {"450", third}});
            const QList<QStringList> read = page.texts();
            const QList<QStringList> above{{"Behandling", "Tid", "Pris"}, {"Toning", "60", "890"}, {"Slingor", "90", "1250"}};
            const QList<QStringList> under{{"Dam", "30", "520"}, {"Herr", "30", "450"}};
            EXPECT_EQ(read, above + (sameColumns ? QList<QStringList>{{"Klippning", "", ""}} : QList<QStringList>{{}}) + under)
                << tablewords::shown(read);
        }
    }
}

// Rows between thin group rules, the group's name in its first row only: a line holding a number
// under a number of the line over it starts a row of its own (a column of numbers holds one a row),
// in groups of one to four rows; a cell wrapping onto a second line in a group stays one cell.
TEST(TableRows, RowsUnderGroupRulesAreRowsOfTheirOwn)
{
    for (const int size : {1, 2, 3, 4}) {
        SCOPED_TRACE(testing::Message() << "groups of " << size << " rows");
        const char *projects[] = {"Bokslut", "Budget", "Kontroll", "Revision"};
        const char *hours[] = {"142,5", "38", "7,25", "12"};
        Page page;
        std::vector<platform::PdfRuling> rules;
        QList<QStringList> expected{{"Avdelning", "Projekt", "Timmar"}};
        double y = 700;
        page.row(y, {{"Avdelning", 50}, {"Projekt", 130}, {"Timmar", 220}});
        for (const char *group : {"Ekonomi", "IT"}) {
            rules.push_back({QRectF(QPointF(45, y - 4), QPointF(260, y - 4))});
            for (int r = 0; r < size; ++r) {
                y -= 16;
                page.row(y, {{r == 0 ? group : "", 50}, {projects[r], 130}, {hours[r], 225}});
                expected.append({r == 0 ? QString::fromUtf8(group) : QString(),
                                 QString::fromUtf8(projects[r]), QString::fromUtf8(hours[r])});
            }
        }
        // A cell wrapping onto a second line under its group's first row stays one cell.
        rules.push_back({QRectF(QPointF(45, y - 4), QPointF(260, y - 4))});
        page.row(y - 16, {{"HR", 50}, {"Lönekartläggning", 130}, {"56,4", 225}})
            .row(y - 28, {{"och rekrytering", 130}});
        expected.append({"HR", "Lönekartläggning och rekrytering", "56,4"});
        rules.push_back({QRectF(QPointF(45, y - 32), QPointF(260, y - 32))});
        EXPECT_EQ(page.texts(rules), expected) << tablewords::shown(page.texts(rules));
    }
}

// A table that sets its rows as close as the lines of a cell (no room between rows): a line
// filling two columns whose texts would not have fit on the line over them continues that row,
// when it stands within 1.35 times its size under it (lines 11.5 to 13.5 pt apart at 10 pt: one
// row; 14 pt: rows of their own); a line whose texts would have fit there (or a label of the row
// over it centred between the two) is a row. Swept over the lines' step.
TEST(TableRows, WrappedRowsWithoutRoomBetweenThemComeApart)
{
    for (const double step : {11.5, 12.5, 13.5, 14.0}) {
        SCOPED_TRACE(testing::Message() << "lines " << step << " pt apart");
        Page page;
        double y = 700;
        const auto next = [&] { return y -= step; };
        page.row(y, {{"Nr", 50}, {"Åtgärd", 70}, {"Utförare", 250}, {"Kostnad", 330}});
        page.row(next(), {{"1", 50}, {"Rensa", 70}, {"hängrännor", 103}, {"Skötaren", 250}, {"6200", 340}});
        // Two cells wrapping: each line full, its next word too wide for the column.
        page.row(next(), {{"2", 50},
                          {"Se", 70},
                          {"över", 83},
                          {"ventilationen", 106},
                          {"och", 174},
                          {"byta", 192},
                          {"Ventilation", 250},
                          {"18900", 335}});
        page.row(next(), {{"filtret", 70}, {"på", 108}, {"vinden", 121}, {"Umeå", 250}, {"AB", 276}});
        // A line whose texts would have fit on the line over them: a row of its own.
        page.row(next(), {{"3", 50}, {"Laga", 70}, {"asfalt", 97}, {"Mark", 250}, {"2200", 340}});
        page.row(next(), {{"", 50}, {"Måla", 70}, {"staket", 97}, {"Färg", 250}});
        const QList<QStringList> read = page.texts();
        const bool joined = step <= 13.5;
        QList<QStringList> expected{{"Nr", "Åtgärd", "Utförare", "Kostnad"},
                                    {"1", "Rensa hängrännor", "Skötaren", "6200"}};
        if (joined) {
            expected.append(
                {"2", "Se över ventilationen och byta filtret på vinden", "Ventilation Umeå AB", "18900"});
        } else {
            expected.append({"2", "Se över ventilationen och byta", "Ventilation", "18900"});
            expected.append({"", "filtret på vinden", "Umeå AB", ""});
        }
        expected.append({"3", "Laga asfalt", "Mark", "2200"});
        expected.append({"", "Måla staket", "Färg", ""});
        EXPECT_EQ(read, expected) << tablewords::shown(read);
    }
}

// A label spanning two rows that are not ruled apart, set between them (centred on the rows it
// spans), belongs to the first of them, and the second stays a row: where the label shares a line
// with the first row (set 0.3 of the way down to the second, within half its height) and where it
// stands on a line of its own between them (halfway). Swept over how far apart the two rows stand, in the
// table's row pitches: up to 1.5 the label takes no room of its own; at 1.6 it stands on a row of its own.
TEST(TableRows, ALabelSetBetweenTheRowsItSpansBelongsToTheFirst)
{
    for (const double apart : {1.0, 1.4, 1.6}) {
        for (const double offset : {0.3, 0.5}) {
            SCOPED_TRACE(testing::Message() << "the spanned rows " << apart << " pitches apart, the label "
                                            << offset << " of the way down");
            const double pitch = 14;
            Page page;
            double y = 700;
            page.row(y, {{"Period", 50}, {"Månad", 120}, {"Intäkter", 200}});
            for (const auto &[label, months] : {std::pair{"Kvartal 1", std::pair{"januari", "februari"}},
                                                std::pair{"Kvartal 2", std::pair{"april", "maj"}}}) {
                y -= pitch;
                const double second = y - apart * pitch;
                page.row(y, {{months.first, 120}, {"48210", 205}});
                page.row(y - offset * (y - second), {{label, 50}});
                page.row(second, {{months.second, 120}, {"45115", 205}});
                y = second;
            }
            // Rows of one line each, a pitch apart, after them.
            for (const char *month : {"juli", "augusti", "september", "oktober"})
                page.row(y -= pitch, {{"Kvartal", 50}, {month, 120}, {"51300", 205}});
            const QList<QStringList> read = page.texts();
            // Within half the text's height (5 pt) of the first row's line the label shares it.
            const bool shares = offset * apart * pitch < 5;
            if (apart <= 1.5 || shares) {
                EXPECT_EQ(read.mid(0, 5), (QList<QStringList>{{"Period", "Månad", "Intäkter"},
                                                              {"Kvartal 1", "januari", "48210"},
                                                              {"", "februari", "45115"},
                                                              {"Kvartal 2", "april", "48210"},
                                                              {"", "maj", "45115"}}))
                    << tablewords::shown(read);
            } else {
                // On a row of its own: no cell of the first row's.
                ASSERT_GE(read.size(), 2);
                EXPECT_EQ(read[1], (QStringList{"", "januari", "48210"})) << tablewords::shown(read);
            }
        }
    }
}

// Labels in two leading columns, set between the two header rows they span (a row header over
// two lines of column headers), belong to the first, as a single label does.
TEST(TableRows, LabelsInTheLeadingColumnsSetBetweenTheRowsTheySpanBelongToTheFirst)
{
    for (const double pitch : {18.0, 22.0, 26.0}) {
        SCOPED_TRACE(testing::Message() << "header lines " << pitch << " pt apart");
        Page page;
        page.row(700, {{"Vår", 200}, {"Höst", 300}})
            .row(700 - pitch / 2, {{"Område", 50}, {"Enhet", 120}})
            .row(700 - pitch, {{"Antal", 200}, {"Timmar", 240}, {"Antal", 300}, {"Timmar", 340}});
        double y = 700 - pitch;
        for (const char *unit : {"Skola", "Bibliotek", "Simhall"})
            page.row(y -= 18, {{"Norr", 50}, {unit, 120}, {"214", 205}, {"1830", 245}, {"221", 305}, {"1902", 345}});
        const QList<QStringList> read = page.texts();
        EXPECT_EQ(read.mid(0, 3), (QList<QStringList>{{"Område", "Enhet", "Vår", "", "Höst", ""},
                                                      {"", "", "Antal", "Timmar", "Antal", "Timmar"},
                                                      {"Norr", "Skola", "214", "1830", "221", "1902"}}))
            << tablewords::shown(read);
    }
}

// A header row or a totals row set off from the body by a blank line (a printout's) joins the
// table when it lines up with the body's columns (two of its texts start or end where the body's
// do), however wide the white: swept over the white from 1.4 to 4 row pitches; a row that lines up
// with one column only stays apart past 1.5 pitches, as two blocks of several rows do.
TEST(TableRows, AHeaderOrTotalsRowSetOffByABlankLineJoinsTheTable)
{
    for (const double gap : {1.4, 1.6, 2.5, 4.0}) {
        for (const bool linedUp : {true, false}) {
            SCOPED_TRACE(testing::Message()
                         << gap << " pitches apart, " << (linedUp ? "lined up" : "one column"));
            const double pitch = 11;
            Page page;
            double y = 700;
            // Right-aligned numbers end at 200 and 280.
            if (linedUp)
                page.row(y, {{"Kundnr", 50}, {"Namn", 90}, {"Fakturor", 160}, {"Saldo", 255}});
            else
                page.row(y, {{"Kundnr", 50}, {"Kommentar", 110}});
            y -= gap * pitch;
            for (const auto &[number, name, count, saldo] :
                 {std::tuple{"10412", "Björk", "3", "14380"}, std::tuple{"10418", "Lind", "1", "2145"},
                  std::tuple{"10433", "Öhrn", "5", "38900"}, std::tuple{"10451", "Sund", "2", "6212"},
                  std::tuple{"10467", "Kontor", "4", "1189"}}) {
                page.row(y, {{number, 50}, {name, 90}, {count, 195}, {saldo, 255}});
                y -= pitch;
            }
            y -= (gap - 1) * pitch;
            if (linedUp)
                page.row(y, {{"Summa", 50}, {"15", 190}, {"62826", 255}});
            else
                page.row(y, {{"Summa", 50}, {"netto", 120}});
            const tables::Reading reading = page.reading();
            const bool joins = linedUp || gap <= 1.5;
            ASSERT_EQ(reading.tables.size(), 1u);
            EXPECT_EQ(reading.tables.front().size(), joins ? 7 : 5) << tablewords::shown(page.texts());
        }
    }
}

// A header of one word centred over three columns (years under it) stands in the first column of
// its span; with a rule of its own under its span (\cmidrule) it is the table's first row whatever
// white parts it from the rows under it (swept from 2 to 14 pt over line boxes 10 pt high set 12 pt
// apart), without one only when it stands right over them.
TEST(TableRows, AOneWordHeaderOverColumnsStandsInTheFirstOfThem)
{
    for (const double white : {2.0, 6.0, 14.0}) {
        for (const bool ruled : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << white << " pt of white" << (ruled ? ", ruled under its span" : ""));
            Page page;
            // Years from 125, 150 and 175, 20 pt wide; the header (45 pt) centred over them at 160.
            const double top = 700;
            page.row(top, {{"Inskrivna", 137.5}});
            double y = top - 10 - white;
            page.row(y, {{"Skola", 50}, {"2024", 125}, {"2025", 150}, {"2026", 175}});
            for (const auto &[school, a, b, c] :
                 {std::tuple{"Backe", "214", "228", "231"}, std::tuple{"Fors", "356", "349", "362"},
                  std::tuple{"Haga", "127", "133", "140"}, std::tuple{"Kvarn", "412", "405", "398"}}) {
                y -= 12;
                page.row(y, {{school, 50}, {a, 130}, {b, 155}, {c, 180}});
            }
            std::vector<platform::PdfRuling> rulings;
            if (ruled)
                rulings.push_back({QRectF(QPointF(130, top - 2), QPointF(190, top - 2))});
            const QList<QStringList> read = page.texts(rulings);
            ASSERT_FALSE(read.isEmpty());
            if (ruled || white <= 2)
                EXPECT_EQ(read.front(), (QStringList{"", "Inskrivna", "", ""})) << tablewords::shown(read);
            else
                EXPECT_EQ(read.front(), (QStringList{"Skola", "2024", "2025", "2026"}))
                    << tablewords::shown(read);
        }
    }
}

// The table's last row, its description wrapped, in a table that sets its rows as close as a
// cell's lines: the last line of the wrapped cell, one word under the row's other lines, is the
// cell's when it stands within 1.35 times its size under the line over it (12 and 13.5 pt at 10
// pt); further under it (14 and 20 pt) it is a line under the table, none of its cells. Swept over
// that line's step.
TEST(TableRows, TheLastRowsWrappedCellKeepsItsLastLine)
{
    for (const double step : {12.0, 13.5, 14.0, 20.0}) {
        SCOPED_TRACE(testing::Message() << "the last line " << step << " pt under");
        Page page;
        page.row(700, {{"Projekt", 50}, {"Beskrivning", 130}, {"Budget", 330}})
            .row(688, {{"Webbplats", 50},
                       {"Ny", 130},
                       {"struktur", 145},
                       {"för", 190},
                       {"webbplatsen", 210},
                       {"640000", 330}})
            .row(676, {{"Lönesystem", 50},
                       {"Upphandling", 130},
                       {"av", 190},
                       {"nytt", 205},
                       {"system", 230},
                       {"2100000", 325}})
            .row(664, {{"Växel", 50},
                       {"Ny", 130},
                       {"växel", 145},
                       {"i", 175},
                       {"molnet", 185},
                       {"och", 220},
                       {"nya", 240},
                       {"315000", 330}})
            .row(652, {{"hänvisningar", 130}, {"från", 195}, {"kontakt-", 220}})
            .row(652 - step, {{"center", 130}});
        const tables::Reading reading = page.reading();
        ASSERT_EQ(reading.tables.size(), 1u);
        const QList<QStringList> read = tables::texts(reading.tables.front());
        ASSERT_EQ(read.size(), 4) << tablewords::shown(read);
        const bool kept = step <= 13.5;
        EXPECT_EQ(read.last().value(1),
                  kept ? QStringLiteral("Ny växel i molnet och nya hänvisningar från kontaktcenter")
                       : QStringLiteral("Ny växel i molnet och nya hänvisningar från kontakt-"))
            << tablewords::shown(read);
    }
}

// A section's name spread from the first column over the next (a group's name over its rows, set
// across the columns), right under the header and between a group's totals and the next group: it
// starts where the first column starts (the header's "Nr" over numbers set flush right), and is a
// section row of the table, its text in the first column; the totals label spread the same way
// stands there too. Swept over how far right of the column's start it starts (0 to 0.5 pt at 10
// pt: lined up; 3 pt: a heading, which parts the table after the header).
TEST(TableRows, ASectionsNameSpreadFromTheFirstColumnIsASectionRow)
{
    for (const double aside : {0.0, 0.5, 3.0}) {
        SCOPED_TRACE(testing::Message() << "the names " << aside << " pt right of the first column");
        Page page;
        page.row(700, {{"Nr", 50}, {"Namn", 80}, {"Befattning", 160}, {"Lön", 260}})
            .row(686, {{"Avdelning Norr", 50 + aside}})
            .row(674, {{"1", 60}, {"Sven Strand", 80}, {"Handläggare", 160}, {"31100", 255}})
            .row(662, {{"2", 60}, {"Yusuf Lund", 80}, {"Utredare", 160}, {"33100", 255}})
            .row(650, {{"3", 60}, {"Olivia Berg", 80}, {"Ekonom", 160}, {"48900", 255}})
            .row(636, {{"Summa Norr", 50 + aside}, {"113100", 250}})
            .row(622, {{"Avdelning Mitt", 50 + aside}})
            .row(610, {{"4", 60}, {"Hassan Sund", 80}, {"Controller", 160}, {"52900", 255}})
            .row(598, {{"5", 60}, {"Ida Falk", 80}, {"Jurist", 160}, {"45300", 255}});
        const QList<QStringList> read = page.texts();
        if (aside <= 0.5) {
            EXPECT_EQ(read, (QList<QStringList>{{"Nr", "Namn", "Befattning", "Lön"},
                                                {"Avdelning Norr", "", "", ""},
                                                {"1", "Sven Strand", "Handläggare", "31100"},
                                                {"2", "Yusuf Lund", "Utredare", "33100"},
                                                {"3", "Olivia Berg", "Ekonom", "48900"},
                                                {"Summa Norr", "", "", "113100"},
                                                {"Avdelning Mitt", "", "", ""},
                                                {"4", "Hassan Sund", "Controller", "52900"},
                                                {"5", "Ida Falk", "Jurist", "45300"}}))
                << tablewords::shown(read);
        } else {
            EXPECT_FALSE(read.contains(QStringList{"Nr", "Namn", "Befattning", "Lön"}))
                << tablewords::shown(read);
        }
    }
}

// Rows set at tab stops that fill only some of them (a pay slip's sums, a benefit with only an
// amount) keep their cells under the columns they stand under, among full rows or at the end
// after them; a block of label/value pairs whose values stand under none of the columns of the
// rows beside it is a table of its own.
TEST(TableRows, RowsOfOneAmountUnderTheAmountsStayInTheTable)
{
    const auto right = [](const char *text, double edge) {
        return std::pair<const char *, double>{text, edge - 5.0 * double(QString::fromUtf8(text).size())};
    };
    const QList<QStringList> slip = {{"L\u00f6neart", "Antal", "\u00c0-pris", "Belopp"},
                                     {"M\u00e5nadsl\u00f6n", "1", "32 500,00", "32 500,00"},
                                     {"Bilf\u00f6rm\u00e5n", "", "", "2 450,00"},
                                     {"OB-till\u00e4gg", "14", "42,10", "589,40"},
                                     {"Friskv\u00e5rd", "", "", "500,00"},
                                     {"Bruttol\u00f6n", "", "", "34 907,53"},
                                     {"Skatt", "", "", "-9 812,00"},
                                     {"Nettol\u00f6n", "", "", "25 095,53"}};
    for (const int sums : {2, 3, 4}) {
        SCOPED_TRACE(testing::Message() << sums << " rows of one amount at the end");
        Page page;
        double y = 700;
        for (qsizetype r = 0; r < slip.size() - (4 - sums); ++r, y -= 14) {
            std::vector<std::pair<const char *, double>> row;
            QList<QByteArray> texts;
            for (const QString &cell : slip[r])
                texts << cell.toUtf8();
            row.push_back({texts[0].constData(), 50});
            if (!slip[r][1].isEmpty())
                row.push_back(right(texts[1].constData(), 230));
            if (!slip[r][2].isEmpty())
                row.push_back(right(texts[2].constData(), 320));
            row.push_back(right(texts[3].constData(), 420));
            page.row(y, row);
        }
        QList<QStringList> expected = slip.mid(0, slip.size() - (4 - sums));
        EXPECT_EQ(page.texts(), expected) << tablewords::shown(page.texts());
    }
    // Pairs whose values start between the items' columns: a table of their own over the items.
    Page page;
    page.row(700, {{"Fakturanr:", 50}, {"2026-0117", 130}})
        .row(686, {{"Kundnr:", 50}, {"4410", 130}})
        .row(672, {{"Artikel", 50}, right("Antal", 230), right("Summa", 420)})
        .row(658, {{"Skruv", 50}, right("400", 230), right("480,00", 420)})
        .row(644, {{"Mutter", 50}, right("400", 230), right("180,00", 420)});
    EXPECT_EQ(page.reading().tables.size(), 2u) << tablewords::shown(page.texts());
}

// The name of the first group, right over its rows, is a section row as the names of the later
// groups are, under a title and a line of text or with nothing over it; a title alone over the
// rows, set where no group's name starts, stays a heading.
TEST(TableRows, AGroupsNameOverTheFirstRowsIsASectionRowWhateverStandsOverIt)
{
    for (const int over : {0, 1, 2}) {
        SCOPED_TRACE(testing::Message() << over << " lines over the first group's name");
        Page page;
        double y = 720;
        if (over >= 1)
            page.row(y, {{"Prislista", 50}});
        if (over >= 2)
            page.row(y - 16, {{"Alla priser exklusive moms.", 50}});
        y = 680;
        page.row(y, {{"Lokaler", 50}})
            .row(y - 14, {{"Stora salen", 50}, {"4 500 kr", 300}})
            .row(y - 28, {{"Grupprum", 50}, {"1 400 kr", 300}})
            .row(y - 48, {{"Teknik", 50}})
            .row(y - 62, {{"Projektor", 50}, {"450 kr", 300}})
            .row(y - 76, {{"Mikrofon", 50}, {"600 kr", 300}});
        const QList<QStringList> read = page.texts();
        EXPECT_EQ(read, (QList<QStringList>{{"Lokaler", ""},
                                            {"Stora salen", "4 500 kr"},
                                            {"Grupprum", "1 400 kr"},
                                            {"Teknik", ""},
                                            {"Projektor", "450 kr"},
                                            {"Mikrofon", "600 kr"}}))
            << tablewords::shown(read);
    }
    Page page;
    page.row(700, {{"Prislista 2026", 120}})
        .row(686, {{"Stora salen", 50}, {"4 500 kr", 300}})
        .row(672, {{"Grupprum", 50}, {"1 400 kr", 300}});
    EXPECT_EQ(page.texts(), (QList<QStringList>{{"Stora salen", "4 500 kr"}, {"Grupprum", "1 400 kr"}}))
        << tablewords::shown(page.texts());
}

// Lines over a full header that a word of runs past an edge every cell of a column shares, on into
// the next column (a statement's account lines: labels at the left, values where the columns start,
// a balance right-aligned at the last column's edge), are none of the table and take no header with
// them; the header and the body read as without them. A line over it that is an upper level of the
// header (centred on the columns it spans) stays the table's row.
TEST(TableRows, LinesOverAFullHeaderThatCrossItsColumnsAreNoneOfTheTable)
{
    using Words = std::vector<std::pair<const char *, double>>;
    // Right-aligned amounts end at 330 and 420; "Ingående" runs past 330 into the balances,
    // "8327-9" past the texts' start at 120 from the dates' column.
    const Words balance{{"Period", 50}, {"Ingående", 309}, {"saldo", 352}, {"22670,35", 380}};
    const Words account{{"Kontonummer", 50}, {"8327-9", 108}, {"Sida", 330}, {"1", 355}};
    const Words holder{{"Kontohavare", 50}, {"Karin", 120}, {"Sundqvist", 148}};
    const Words printed{{"Utskrivet", 50}, {"2026-02-01", 370}};
    const QList<QStringList> statement{{"Datum", "Text", "Belopp", "Saldo"},
                                       {"2026-01-02", "Hyra", "-8450,00", "14220,35"},
                                       {"2026-01-03", "ICA", "-612,40", "13607,95"},
                                       {"2026-01-05", "Lön", "26135,53", "39743,48"},
                                       {"2026-01-07", "Swish", "-350,00", "39393,48"}};
    const auto table = [](Page &page, double y) {
        page.row(y, {{"Datum", 50}, {"Text", 120}, {"Belopp", 300}, {"Saldo", 395}})
            .row(y - 14, {{"2026-01-02", 50}, {"Hyra", 120}, {"-8450,00", 290}, {"14220,35", 380}})
            .row(y - 28, {{"2026-01-03", 50}, {"ICA", 120}, {"-612,40", 295}, {"13607,95", 380}})
            .row(y - 42, {{"2026-01-05", 50}, {"Lön", 120}, {"26135,53", 290}, {"39743,48", 380}})
            .row(y - 56, {{"2026-01-07", 50}, {"Swish", 120}, {"-350,00", 295}, {"39393,48", 380}});
    };
    const struct {
        const char *name;
        std::vector<Words> over;
        double gap; // from the last line's bottom to the header's
    } cases[] = {
        {"a balance", {balance}, 14},
        {"an account number and a balance", {account, balance}, 14},
        {"three lines, a blank half-line under them", {account, holder, balance}, 20},
        {"four lines, the crossing one first", {balance, holder, printed, holder}, 14},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Page page;
        double y = 760;
        for (const Words &line : c.over) {
            page.row(y, line);
            y -= 13;
        }
        table(page, y + 13 - c.gap);
        EXPECT_EQ(page.texts(), statement) << tablewords::shown(page.texts());
    }
    // An upper level of the header, centred on the two amount columns, stays the table's.
    Page levels;
    levels.row(760, {{"Kronor", 325}, {"totalt", 358}});
    table(levels, 746);
    EXPECT_EQ(levels.texts().size(), statement.size() + 1) << tablewords::shown(levels.texts());
}
