// Page furniture that lines up like a table: letterheads and footers of blocks side by side, a
// chart's tick numbers with what stands beside them, a blank form. What a table has and they lack
// keeps a table a table wherever it stands; the outcomes are numbers of the layouts.
#include "TableWords.h"

#include "tables/TableReader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// A line of cells at height y, each cell's words a word space (3 pt) apart from x on.
void cells(tablewords::Page &page, double y, const std::vector<std::pair<std::string, double>> &texts)
{
    std::vector<std::string> words;
    std::vector<double> at;
    for (const auto &[text, x] : texts) {
        double left = x;
        for (const QString &word : QString::fromStdString(text).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            words.push_back(word.toStdString());
            at.push_back(left);
            left += 5.0 * double(word.size()) + 3;
        }
    }
    std::vector<std::pair<const char *, double>> given;
    for (std::size_t i = 0; i < words.size(); ++i)
        given.push_back({words[i].c_str(), at[i]});
    page.row(y, given);
}

const char *const kParagraph[] = {
    "Tack för ert intresse för våra tjänster och för ett trevligt möte i fredags",
    "Som vi kom överens om skickar vi här en sammanfattning av vårt erbjudande",
    "Erbjudandet gäller till och med den sista januari och priset är fast för hela",
    "avtalsperioden med vänliga hälsningar från oss alla här på kontoret i Umeå"};

// A letter's body: paragraph lines top down from y.
void body(tablewords::Page &page, double y)
{
    for (const char *line : kParagraph) {
        cells(page, y, {{line, 50}});
        y -= 12;
    }
}

// Lines of a letterhead or footer, each a different kind of thing.
const std::vector<std::string> kContact = {"Nordbygg Kontorsservice AB", "Storgatan 12", "903 26 Umeå",
                                           "Telefon 090-12 34 56", "info@nordbygg.se", "www.nordbygg.se",
                                           "Org.nr 556677-8899", "Bankgiro 5050-1234", "Box 114"};

// Blocks of n lines side by side from y down, at x 50, 250 and 450, each block's lines from the
// list above (every block starting at another line).
void blocks(tablewords::Page &page, double y, std::size_t n, std::size_t count = 3)
{
    for (std::size_t line = 0; line < n; ++line) {
        std::vector<std::pair<std::string, double>> row;
        for (std::size_t b = 0; b < count; ++b)
            row.push_back({kContact[(line + 3 * b) % kContact.size()], 50 + 200 * double(b)});
        cells(page, y - 10 * double(line), row);
    }
}

} // namespace

// Blocks of up to six lines (a name, a street, a postcode and town, a phone, an e-mail and a web
// address) side by side at the page's foot or head, apart from its body, are a footer or a
// letterhead; seven lines and more are a table's rows.
TEST(TableFurniture, AnEdgeBlockOfManyLinesIsATable)
{
    for (const bool top : {false, true}) {
        for (std::size_t n = 2; n <= 8; ++n) {
            SCOPED_TRACE(testing::Message() << (top ? "letterhead" : "footer") << " of " << n << " lines");
            tablewords::Page page;
            if (top) {
                blocks(page, 780, n);
                body(page, 600);
            } else {
                body(page, 600);
                blocks(page, 150, n);
            }
            const tables::Reading reading = page.reading();
            EXPECT_EQ(reading.tables.size(), n <= 6 ? 0u : 1u) << tablewords::shown(page.texts());
            if (n <= 6) {
                EXPECT_EQ(reading.outside.size(), reading.words.size()); // nothing lost
            }
        }
    }
}

// A letterhead's name set over its two blocks (sender's address, contact lines) stands with them
// when its words' middles lie within one and a half of their height over the blocks: the blocks
// are still at the page's head. Set further up, with white between, the name is the page's head
// and the blocks stand in the page: a table's rows. Swept over the white from 0 to 2.5 of the
// name's height (16 pt).
TEST(TableFurniture, ALetterheadsNameRightOverItsBlocksStandsWithThem)
{
    for (const double white : {0.0, 4.0, 8.0, 16.0, 24.0, 40.0}) {
        SCOPED_TRACE(testing::Message() << white << " pt between the name and the blocks");
        tablewords::Page page;
        // The blocks' first line tops out at 780; the name's middle stands 8 pt over its bottom.
        const double bottom = 780 + white;
        std::vector<tables::Word> name = {tablewords::word("Nordbygg", 50, bottom, 16)};
        blocks(page, 770, 2, 2);
        body(page, 600);
        std::vector<tables::Word> words = page.words();
        words.insert(words.end(), name.begin(), name.end());
        const tables::Reading reading = *tables::read(words, {});
        // Middle over the blocks' top: white + 8 pt, within 24 pt (1.5 × 16) it stands with them.
        const bool withThem = white + 8 <= 24;
        EXPECT_EQ(reading.tables.size(), withThem ? 0u : 1u);
        if (withThem) {
            EXPECT_EQ(reading.outside.size(), reading.words.size()); // nothing lost
        } else if (!reading.tables.empty()) {
            EXPECT_EQ(tables::texts(reading.tables.front()),
                      (QList<QStringList>{{"Nordbygg Kontorsservice AB", "Telefon 090-12 34 56"},
                                          {"Storgatan 12", "info@nordbygg.se"}}));
        }
    }
}

// What a table has that a footer lacks: its rows share a column's kind, or it stands within the
// body, or it is all the page holds.
TEST(TableFurniture, WhatATableHasAndAFooterLacks)
{
    struct Case {
        const char *name;
        std::vector<std::vector<std::pair<std::string, double>>> rows; // top down, 10 pt apart
        enum { Foot, Middle, Alone } where;
        std::size_t tables;
    };
    const std::vector<Case> cases = {
        {"contact blocks at the foot",
         {{{"Nordbygg AB", 50}, {"Telefon 090-12 34 56", 250}},
          {{"Storgatan 12", 50}, {"info@nordbygg.se", 250}},
          {{"903 26 Umeå", 50}, {"www.nordbygg.se", 250}}},
         Case::Foot, 0},
        {"the same blocks between paragraphs", {}, Case::Middle, 1},
        {"the same blocks alone on the page", {}, Case::Alone, 1},
        {"a column of amounts at the foot",
         {{{"Hyra", 50}, {"Storgatan 12", 250}, {"4 500", 450}},
          {{"El och värme", 50}, {"Box 114", 250}, {"1 250", 450}},
          {{"Städning", 50}, {"info@nordbygg.se", 250}, {"900", 450}}},
         Case::Foot, 1},
        {"names and roles at the foot",
         {{{"Anna Berg", 50}, {"Ordförande", 250}},
          {{"Per Holm", 50}, {"Kassör", 250}},
          {{"Eva Dahl", 50}, {"Sekreterare", 250}}},
         Case::Foot, 1},
        {"words under a line that is no header, at the foot",
         {{{"Bankgiro 5050-1234", 50}, {"Telefon 090-12 34 56", 250}},
          {{"Styrelsens säte Umeå", 50}, {"info@nordbygg.se", 250}},
          {{"Godkänd för F-skatt", 50}, {"www.nordbygg.se", 250}}},
         Case::Foot, 0},
        {"label/value pairs at the foot",
         {{{"Fakturanummer:", 50}, {"2026-0117", 250}},
          {{"Förfallodatum:", 50}, {"2027-01-15", 250}},
          {{"Er referens:", 50}, {"Karin Lund", 250}}},
         Case::Foot, 1},
        {"totals at the foot, a sentence beside the last",
         {{{"Summa exkl. moms:", 300}, {"13 335,00", 450}},
          {{"Moms 25 %:", 300}, {"3 333,75", 450}},
          {{"Betala till bankgiro senast", 50}, {"Att betala:", 300}, {"16 668,75 kr", 450}}},
         Case::Foot, 1},
        {"a header over one row at the foot",
         {{{"Datum", 50}, {"Belopp", 250}},
          {{"2024-01-31", 50}, {"100", 250}}},
         Case::Foot, 1},
        {"a header of words over contact lines at the foot",
         {{{"Nordbygg AB", 50}, {"Kontakt", 250}},
          {{"Storgatan 12", 50}, {"Telefon 090-12 34 56", 250}},
          {{"903 26 Umeå", 50}, {"info@nordbygg.se", 250}}},
         Case::Foot, 0},
        {"a header over dates at the foot",
         {{{"Möte", 50}, {"Datum", 250}},
          {{"Styrelsemöte", 50}, {"2027-02-03", 250}},
          {{"Årsmöte", 50}, {"2027-03-17", 250}}},
         Case::Foot, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto &rows = c.rows.empty() ? cases.front().rows : c.rows;
        tablewords::Page page;
        if (c.where != Case::Alone)
            body(page, 600);
        double y = c.where == Case::Middle ? 530 : 150;
        for (const auto &row : rows) {
            cells(page, y, row);
            y -= 10;
        }
        if (c.where == Case::Middle)
            body(page, 470);
        EXPECT_EQ(page.reading().tables.size(), c.tables) << tablewords::shown(page.texts());
    }
}

namespace {

// Number texts of a vertical axis from its top tick down: the top value, the step between ticks.
std::vector<std::string> axis(double top, double step, std::size_t ticks)
{
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < ticks; ++i)
        texts.push_back(QString::number(top - step * double(i)).replace(QLatin1Char('.'), QLatin1Char(',')).toStdString());
    return texts;
}

} // namespace

// A chart's two axes of seven ticks 30 pt apart (a plot between them, 300 pt wide), a tick mark or
// a grid line beside each tick: no table. A tick 0.05 em off its place is still an axis's; 0.15 em
// off, or a value off its step, or without the plot's lines at the ticks, the numbers are a table's.
// Beside one axis, a legend of two entries at tick heights is the chart's; a column filled beside
// every tick is a table's, and so are tables of evenly stepped numbers (years newest first) beside
// a full or a sparse column.
TEST(TableFurniture, ATickColumnIsAnAxisOnlyAtEvenHeightsAndSteps)
{
    struct Case {
        const char *name;
        double off;       // the fourth tick's height off its place, in em (10 pt)
        bool stepOff;     // the fourth left value off its step
        int beside;       // right of the left axis: 0 a second axis, else a text in this many rows
                          // (fewer than none: months along the plot's foot as well)
        std::size_t tables;
        const char *unit = ""; // after each left value
        enum Marks { TickMarks, GridLines, None } marks = TickMarks; // beside the ticks at their heights
    };
    const Case cases[] = {
        {"two axes", 0, false, 0, 0},
        {"a tick 0.05 em off", 0.05, false, 0, 0},
        {"a tick 0.09 em off", 0.09, false, 0, 0},
        {"a tick 0.15 em off", 0.15, false, 0, 1},
        {"a tick 0.3 em off", 0.3, false, 0, 1},
        {"a value off its step", 0, true, 0, 1},
        {"a legend of two entries", 0, false, 2, 0},
        {"a text beside every tick", 0, false, 7, 1},
        {"a legend, months along the foot", 0, false, -2, 0},
        {"shares on the left axis", 0, false, 0, 0, " %"},
        {"grid lines across the plot", 0, false, 0, 0, "", Case::GridLines},
        {"no line at the ticks", 0, false, 0, 1, "", Case::None},
        {"no line at the ticks, a legend", 0, false, 2, 1, "", Case::None},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        tablewords::Page page;
        cells(page, 760, {{"Utlån och besök per månad", 50}});
        std::vector<std::string> left = axis(3000, 500, 7), right = axis(12, 2, 7);
        if (c.stepOff)
            left[3] = "1600";
        for (std::string &text : left)
            text += c.unit;
        const char *const legend[] = {"Utlån", "Besök", "Lån", "Kvällar", "Helger", "Filialen", "Bussen"};
        for (std::size_t i = 0; i < 7; ++i) {
            const double y = 700 - 30 * double(i) + (i == 3 ? 10 * c.off : 0);
            // Right-aligned on the left axis (at x 100), left-aligned on the right one (at x 410).
            std::vector<std::pair<std::string, double>> row = {{left[i], 100 - 5.0 * double(left[i].size())}};
            if (c.beside == 0)
                row.push_back({right[i], 410});
            else if (int(i) < std::abs(c.beside))
                row.push_back({legend[i], 410});
            cells(page, y, row);
        }
        if (c.beside < 0) {
            std::vector<std::pair<std::string, double>> months;
            for (int m = 0; m < 12; ++m)
                months.push_back({std::string(&"janfebmaraprmajjunjulaugsepoktnovdec"[3 * m], 3), 110 + 25.0 * m});
            cells(page, 700 - 30 * 6 - 14, months);
        }
        body(page, 460);
        std::vector<platform::PdfRuling> rulings;
        for (std::size_t i = 0; i < 7 && c.marks != Case::None; ++i) {
            const double middle = 700 - 30 * double(i) + (i == 3 ? 10 * c.off : 0) + 5;
            if (c.marks == Case::GridLines) {
                rulings.push_back({QRectF(QPointF(104, middle - 0.25), QPointF(404, middle + 0.25))});
                continue;
            }
            rulings.push_back({QRectF(QPointF(101, middle - 0.25), QPointF(104, middle + 0.25))});
            if (c.beside == 0)
                rulings.push_back({QRectF(QPointF(404, middle - 0.25), QPointF(407, middle + 0.25))});
        }
        EXPECT_EQ(page.reading(rulings).tables.size(), c.tables) << tablewords::shown(page.texts(rulings));
    }
    // Tables of evenly stepped numbers at even heights: years falling down a table, newest first,
    // amounts beside every one or a note beside some (as a legend beside an axis would stand);
    // ruled between their rows or not; counts falling by a hundred beside a sparse column. No
    // chart's line stands beside them at their heights: they stay tables.
    struct Stepped {
        const char *name;
        int first, step;
        bool sparse, ruled;
    };
    for (const Stepped &c : {Stepped{"years, amounts beside each", 2026, 1, false, false},
                             Stepped{"years, a note beside four", 2026, 1, true, false},
                             Stepped{"years, a note beside four, ruled", 2026, 1, true, true},
                             Stepped{"hundreds, a note beside four", 900, 100, true, false}}) {
        SCOPED_TRACE(c.name);
        tablewords::Page page;
        body(page, 760);
        std::vector<platform::PdfRuling> rulings;
        for (int i = 0; i < 6; ++i) {
            const double y = 680 - 16 * i;
            std::vector<std::pair<std::string, double>> row = {{std::to_string(c.first - c.step * i), 50}};
            if (!c.sparse)
                row.push_back({std::to_string(48200 - 1300 * i * i), 200});
            else if (i != 2 && i != 5)
                row.push_back({i % 2 ? "Ny styrelse" : "Flytt till Umeå", 200});
            cells(page, y, row);
            if (c.ruled)
                rulings.push_back({QRectF(QPointF(45, y - 3.25), QPointF(330, y - 2.75))});
        }
        EXPECT_EQ(page.reading(rulings).tables.size(), 1u) << tablewords::shown(page.texts(rulings));
    }
}

// A blank form's labels, each with a line to write on right of it, are no table; with the lines
// filled in they are a table of labels and values; a ruling under the whole row is no fill-in line.
TEST(TableFurniture, ABlankFormsLabelsAreNoTable)
{
    const char *const labels[][2] = {{"Namn:", "Personnummer:"}, {"Adress:", "Postnummer:"}, {"Ort:", "Telefon:"}};
    const char *const values[][2] = {{"Eva Lund", "19800412-1234"}, {"Kvarnvägen 4", "123 45"}, {"Storby", "070-123 45 67"}};
    enum Lines { Short, Filled, Across };
    for (const Lines lines : {Short, Filled, Across}) {
        SCOPED_TRACE(lines == Short ? "blank" : lines == Filled ? "filled in" : "rulings across the rows");
        tablewords::Page page;
        body(page, 760);
        std::vector<platform::PdfRuling> rulings;
        for (int r = 0; r < 3; ++r) {
            const double y = 680 - 25 * r;
            std::vector<std::pair<std::string, double>> row = {{labels[r][0], 50}, {labels[r][1], 300}};
            if (lines == Filled) {
                row.insert(row.begin() + 1, {values[r][0], 130});
                row.push_back({values[r][1], 380});
            }
            cells(page, y, row);
            if (lines == Across) {
                rulings.push_back({QRectF(QPointF(45, y - 2), QPointF(545, y - 2))});
            } else {
                rulings.push_back({QRectF(QPointF(125, y - 2), QPointF(290, y - 2))});
                rulings.push_back({QRectF(QPointF(375, y - 2), QPointF(545, y - 2))});
            }
        }
        // Filled in, the pairs read as one table or two side by side.
        EXPECT_EQ(page.reading(rulings).tables.empty(), lines == Short) << tablewords::shown(page.texts(rulings));
    }
}
