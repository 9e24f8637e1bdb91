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
