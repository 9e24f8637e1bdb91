// Text beside a table is none of its cells: the short last line of a paragraph right over its
// header, and running text under it that starts left of its columns.
#include "TableWords.h"

#include "tables/TableReader.h"

#include <gtest/gtest.h>

// Named: the test files are built together.
namespace textbeside {

// A line of text of 10 pt from x at y, its words 3 pt apart (5 pt a character).
std::vector<std::pair<std::string, double>> line(const char *text, double x)
{
    std::vector<std::pair<std::string, double>> words;
    for (const QString &word : QString::fromUtf8(text).split(QLatin1Char(' '))) {
        words.push_back({word.toStdString(), x});
        x += 5.0 * double(word.size()) + 3;
    }
    return words;
}

void add(tablewords::Page &page, double y, const std::vector<std::pair<std::string, double>> &words)
{
    std::vector<std::pair<const char *, double>> given;
    for (const auto &[text, x] : words)
        given.push_back({text.c_str(), x});
    page.row(y, given);
}

bool outside(const tables::Reading &reading, const char *text)
{
    return std::any_of(reading.outside.begin(), reading.outside.end(),
                       [&](int w) { return reading.words[std::size_t(w)].text == QString::fromUtf8(text); });
}

} // namespace textbeside

// The short last line of a paragraph ("ut.") right over a table's header, with rules under its rows
// only, is the paragraph's, not a line of the first header cell: when it starts where the paragraph's lines
// start (within 1 pt at 10 pt) and stands under the last of them within 1.5 times a line's height. Swept over
// its distance under that line (12 to 16 pt, lines 10 pt high) and how far it starts aside (0 to 2 pt).
TEST(TableTextBeside, AParagraphsLastLineOverTheHeaderIsTheParagraphs)
{
    const QList<QStringList> table{{"Avfallsslag", "Ton 2025", "Ton 2026"},
                                   {"Matavfall", "1842", "1967"},
                                   {"Restavfall", "6310", "5880"}};
    for (const double under : {12.0, 14.0, 14.9, 15.1, 16.0}) {
        for (const double aside : {0.0, 0.5, 0.9, 1.1, 2.0}) {
            SCOPED_TRACE(testing::Message()
                         << "the last line " << under << " pt under, " << aside << " pt aside");
            tablewords::Page page;
            textbeside::add(page, 740,
                            textbeside::line("Mängden avfall i kommunen fortsatte att minska", 50));
            textbeside::add(page, 740 - 12,
                            textbeside::line("under året och sorteringen blev allt bättre", 50));
            const double last = 740 - 12 - under;
            page.row(last, {{"ut.", 50 + aside}});
            // The header 19 pt under it, the rows 15 pt apart, a rule under each.
            page.row(last - 19, {{"Avfallsslag", 52}, {"Ton 2025", 150}, {"Ton 2026", 220}})
                .row(last - 34, {{"Matavfall", 52}, {"1842", 160}, {"1967", 230}})
                .row(last - 49, {{"Restavfall", 52}, {"6310", 160}, {"5880", 230}});
            std::vector<platform::PdfRuling> rules;
            for (const double y : {last - 21, last - 36, last - 51})
                rules.push_back({QRectF(QPointF(50, y), QPointF(260, y))});
            const tables::Reading reading = page.reading(rules);
            ASSERT_EQ(reading.tables.size(), 1u);
            const bool paragraphs = under <= 15 && aside <= 1;
            EXPECT_EQ(textbeside::outside(reading, "ut."), paragraphs);
            if (paragraphs) {
                EXPECT_EQ(tables::texts(reading.tables.front()), table);
            }
        }
    }
}

// A sentence of running text right under a block of totals (12 pt under its last row, the rows 14
// pt apart), starting left of the block's columns, stands beside it: none of its cells, and no part
// of the last label. Swept over where it starts against the labels' left
// edge, 20 pt left of it to 2 pt right of it: from 1 pt left of it on (a tenth of the size) it lies
// in the labels' column, as a wrapped label's next line would.
TEST(TableTextBeside, RunningTextStartingLeftOfTheColumnsIsNoCell)
{
    for (const double from : {-20.0, -1.5, -1.1, -0.9, 0.0, 2.0}) {
        SCOPED_TRACE(testing::Message() << "the sentence from " << from << " pt");
        tablewords::Page page;
        // Labels from 195 (the widest, 21 characters, to 296), amounts from 320.
        std::vector<std::pair<std::string, double>> first = textbeside::line("Summa exklusive moms:", 195);
        first.push_back({"9840,00", 320});
        textbeside::add(page, 700, first);
        page.row(686, {{"Moms:", 195}, {"2460,00", 320}})
            .row(672, {{"Att", 195}, {"betala:", 213}, {"12300,00", 320}});
        textbeside::add(page, 660, textbeside::line("Vi tar kort och Swish", 195 + from));
        const tables::Reading reading = page.reading();
        ASSERT_EQ(reading.tables.size(), 1u);
        const bool beside = from < -1;
        EXPECT_EQ(textbeside::outside(reading, "Swish"), beside);
        if (beside) {
            EXPECT_EQ(tables::texts(reading.tables.front()).last(), (QStringList{"Att betala:", "12300,00"}));
        }
    }
}

// A margin note beside a table, running text set in a size of its own, is text beside the table,
// never a column of it: from 0.9 times the table's size down. Its lines at a pitch of their own
// (1.2 times its size, between the table's rows as often as beside them) stand apart from the
// rows, and part at any size; set on the rows' lines, only its size parts it. Swept over the
// note's size against the table's 10 pt.
TEST(TableTextBeside, AMarginNoteInASizeOfItsOwnIsNoColumn)
{
    const QList<QStringList> table{{"Leverantör", "Förfaller", "Belopp"}, {"Nordbygg", "2026-12-04", "14380"},
                                   {"Lindqvist", "2026-12-07", "2145"},   {"Öhrn", "2026-12-09", "38900"},
                                   {"Sundsvall", "2026-12-11", "6212"},   {"Bergs", "2026-12-15", "12500"}};
    const char *note[] = {"Beloppet avviker från offerten med",    "tre tusen kronor och bör",
                          "kontrolleras mot avtalet innan attest", "Bergs fakturerar två transporter i",
                          "samma faktura och den andra",           "avser december månad i år"};
    for (const bool onTheRows : {false, true}) {
        for (const double ratio : {0.75, 0.85, 0.89, 0.91, 1.0}) {
            SCOPED_TRACE(testing::Message() << "the note " << ratio << " times the table's size, "
                                            << (onTheRows ? "on the rows' lines" : "at its own pitch"));
            std::vector<tables::Word> words;
            int line = 0;
            double y = 700;
            for (const QStringList &row : table) {
                const double xs[] = {50, 130, 230};
                for (qsizetype c = 0; c < row.size(); ++c)
                    words.push_back(tablewords::word(row[c].toUtf8().constData(), xs[c], y, 10, line));
                ++line;
                y -= 14;
            }
            const double size = 10 * ratio;
            y = onTheRows ? 700 : 702;
            for (const char *text : note) {
                double x = 330;
                for (const QString &word : QString::fromUtf8(text).split(QLatin1Char(' '))) {
                    words.push_back(tablewords::word(word.toUtf8().constData(), x, y, size, line));
                    x += 0.5 * size * double(word.size()) + 0.28 * size;
                }
                ++line;
                y -= onTheRows ? 14 : 1.2 * size;
            }
            const tables::Reading reading = *tables::read(words, {});
            ASSERT_FALSE(reading.tables.empty());
            const bool beside = !onTheRows || ratio < 0.9;
            EXPECT_EQ(tables::texts(reading.tables.front()) == table, beside)
                << tablewords::shown(tables::texts(reading.tables.front()));
        }
    }
}

// The prose of the other page column, in the table's own size, beside a small table in the first
// column (prose over it and under it there too, a title across both columns): the prose's lines
// at its own pitch (11 pt against the table's 15) fall in the table's rows now and then, and are
// none of its cells; the table reads whole. Swept over where the prose starts against the
// table's header (0.3 to 9 pt lower): at 0 it would share the header's line.
TEST(TableTextBeside, TheOtherPageColumnAtItsOwnPitchIsNoColumn)
{
    const QList<QStringList> table{{"Sort", "Kg", "Pris"},     {"Aroma", "1240", "18,50"},
                                   {"Ingrid", "860", "21,00"}, {"Gravensteiner", "415", "24,50"},
                                   {"Cox", "1010", "19,75"},   {"Summa", "3525", ""}};
    const char *left[] = {"Skörden blev i år den största sedan", "odlingen startade och priset höll sig",
                          "på samma nivå som förra hösten"};
    const char *right[] = {
        "Styrelsen tackar alla som ställde upp",    "under de torra veckorna i juli och",
        "Nästa år planerar föreningen en kurs",     "i ympning tillsammans med studieförbundet",
        "under två kvällar i april och kursen",     "är öppen även för den som inte är",
        "medlem i föreningen sedan tidigare",       "Medlemsavgiften är oförändrad och den",
        "betalas till föreningens bankgiro senast", "den sista februari varje år"};
    for (const double lower : {0.3, 1.0, 3.0, 6.0, 9.0}) {
        SCOPED_TRACE(testing::Message() << "the prose starts " << lower << " pt under the header's line");
        tablewords::Page page;
        textbeside::add(page, 760, textbeside::line("Fruktodlarnas nyhetsbrev", 150));
        double y = 730;
        for (const char *text : left) {
            textbeside::add(page, y, textbeside::line(text, 50));
            y -= 11;
        }
        const double header = y - 6;
        // The right column from the top of the left one, reaching down beside the table.
        double prose = header + 6 * 11 - lower;
        for (const char *text : right) {
            textbeside::add(page, prose, textbeside::line(text, 260));
            prose -= 11;
        }
        for (qsizetype r = 0; r < table.size(); ++r) {
            const double at = header - 15 * double(r);
            page.row(at, {{table[r][0].toUtf8().constData(), 50},
                          {table[r][1].toUtf8().constData(), 150},
                          {table[r][2].toUtf8().constData(), 200}});
        }
        y = header - 15 * double(table.size()) - 8;
        for (const char *text : left) {
            textbeside::add(page, y, textbeside::line(text, 50));
            y -= 11;
        }
        const tables::Reading reading = page.reading();
        ASSERT_EQ(reading.tables.size(), 1u);
        EXPECT_EQ(tables::texts(reading.tables.front()), table)
            << tablewords::shown(tables::texts(reading.tables.front()));
        EXPECT_TRUE(textbeside::outside(reading, "Medlemsavgiften"));
    }
}
