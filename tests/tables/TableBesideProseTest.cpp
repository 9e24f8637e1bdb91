// A table in the middle one of three page columns of justified prose: lines of the prose on both
// sides of a row whose few words stand far apart (a justified line ending a sentence) still belong
// to the prose, flush with its other lines at both ends, so the table keeps every row, whichever
// row they stand beside and however wide their spaces.
#include "TableWords.h"

#include "tables/TableReader.h"

#include <gtest/gtest.h>

namespace {

// Words of 5 pt a character set from x to end at right, the spaces between them alike.
void justifiedLine(std::vector<std::pair<const char *, double>> &line, const std::vector<const char *> &words,
               double x, double right)
{
    double letters = 0;
    for (const char *w : words)
        letters += 5.0 * double(QString::fromUtf8(w).size());
    const double space = words.size() > 1 ? (right - x - letters) / double(words.size() - 1) : 0;
    for (const char *w : words) {
        line.push_back({w, x});
        x += 5.0 * double(QString::fromUtf8(w).size()) + space;
    }
}

} // namespace

TEST(TableBesideProse, AJustifiedLineWithWideSpacesBesideTheTableStaysProse)
{
    const QList<QStringList> table = {{"Månad", "Besök", "Lån"}, {"Augusti", "4210", "6845"},
                                      {"September", "5980", "8120"}, {"Oktober", "6415", "8930"},
                                      {"November", "6002", "8411"}, {"December", "3877", "5264"}};
    for (const double wide : {0.8, 1.6, 3.0}) {
        for (qsizetype beside = 0; beside < table.size(); ++beside) {
            SCOPED_TRACE(testing::Message() << "spaces of " << wide << " em beside row " << beside);
            // The sentence's end on that line: three words, the first space wide, the others a word
            // space (3 pt); the columns as wide as that line.
            const std::vector<const char *> end = {"lasser.", "Vinnaren", "fick", "välja"};
            const double width = 5.0 * 24 + wide * 10 + 2 * 3;
            const double left = 50, middle = left + width + 9, right = middle + width + 9;
            // Lines of short words filling the column, word spaces of 2.5 to 4.5 pt once justified.
            static const char *pool[] = {"och", "vi", "har", "fått", "nya", "böcker", "till", "alla", "barn", "som",
                                         "läser", "mer", "än", "förr", "i", "år", "på", "den", "här", "hösten"};
            std::vector<std::vector<const char *>> prose(12);
            std::size_t next = 0;
            for (std::vector<const char *> &line : prose) {
                double used = 0;
                while (true) {
                    const double width5 = 5.0 * double(QString::fromUtf8(pool[next % 20]).size());
                    const double spaces = 4.5 * double(line.size());
                    if (!line.empty() && used + width5 + spaces > width)
                        break;
                    used += width5;
                    line.push_back(pool[next++ % 20]);
                }
            }
            // The sentence's end from x: its first space wide, the others a word space.
            const auto sentenceEnd = [&](std::vector<std::pair<const char *, double>> &line, double x) {
                line.push_back({end[0], x});
                x += 35 + wide * 10;
                for (std::size_t k = 1; k < end.size(); ++k) {
                    line.push_back({end[k], x});
                    x += 5.0 * double(QString::fromUtf8(end[k]).size()) + 3;
                }
            };
            // Three lines of prose in each column over the table and under it; the table's rows beside
            // lines of the other columns' prose.
            tablewords::Page page;
            for (std::size_t r = 0; r < prose.size(); ++r) {
                std::vector<std::pair<const char *, double>> line;
                const qsizetype row = qsizetype(r) - 3;
                if (row == beside)
                    sentenceEnd(line, left);
                else
                    justifiedLine(line, prose[r], left, left + width);
                QList<QByteArray> cells;
                if (row >= 0 && row < table.size()) {
                    for (const QString &cell : table[row])
                        cells << cell.toUtf8();
                    line.push_back({cells[0].constData(), middle});
                    line.push_back({cells[1].constData(), middle + 70});
                    line.push_back({cells[2].constData(), middle + 110});
                } else {
                    justifiedLine(line, prose[(r + 5) % prose.size()], middle, middle + width);
                }
                if (row == beside)
                    sentenceEnd(line, right);
                else
                    justifiedLine(line, prose[prose.size() - 1 - r], right, right + width);
                page.row(700 - 12 * double(r), line);
            }
            const QList<QStringList> read = page.texts();
            EXPECT_EQ(read, table) << tablewords::shown(read);
        }
    }
}

// A table right under a paragraph, as wide as its justified lines: a row whose few cells reach from
// where the paragraph's lines start to where they end, its spaces alike, is still a row, not a
// justified line, when each of its spaces meets a gap of the row over or under it 0.8 em wide at
// least; a justified line's spaces meet no such gap in its paragraph's lines (word spaces stay under
// 0.6 em). Read as a justified line, the row ended the table. Swept over the gap between the middle
// column's wider numbers in the rows over and under it and the last column (0.5 to 3 em at 10 pt).
TEST(TableBesideProse, ARowAsWideAsTheParagraphOverItIsNoJustifiedLine)
{
    for (const double gap : {0.5, 0.7, 0.9, 1.5, 3.0}) {
        SCOPED_TRACE(testing::Message() << "a gap of " << gap << " em");
        // The middle column's wider numbers end at 185.
        const double last = 185 + 10 * gap, right = last + 25;
        tablewords::Page page;
        const std::vector<std::vector<const char *>> paragraph = {
            {"Skörden", "blev", "i", "år", "den", "största", "sedan", "starten"},
            {"och", "priset", "höll", "sig", "på", "samma", "nivå", "som", "förr"}};
        double y = 733;
        for (const std::vector<const char *> &words : paragraph) {
            std::vector<std::pair<const char *, double>> line;
            justifiedLine(line, words, 50, right);
            page.row(y, line);
            y -= 11;
        }
        const QList<QStringList> table{{"Sort", "Kg", "Pris"},
                                       {"Aroma", "1240000", "18,50"},
                                       {"Ingrid", "860", "21,00"},
                                       {"Gravensteiner", "4150000", "24,50"},
                                       {"Cox", "1010000", "19,75"}};
        for (qsizetype r = 0; r < table.size(); ++r)
            page.row(y - 15 * double(r), {{table[r][0].toUtf8().constData(), 50},
                                          {table[r][1].toUtf8().constData(), 150},
                                          {table[r][2].toUtf8().constData(), last}});
        const tables::Reading reading = page.reading();
        ASSERT_FALSE(reading.tables.empty());
        const QList<QStringList> read = tables::texts(reading.tables.front());
        EXPECT_EQ(read, table) << tablewords::shown(read);
    }
}
