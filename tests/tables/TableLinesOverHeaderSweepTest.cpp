// A statement's account lines over its header swept: how many stand over it, which of them runs
// past an edge of the body's columns, how long the body under the header is and whether its later
// rows differ from those its columns are read from, left to right and right to left. The lines are
// none of the table wherever the header stands under them; every word is in a cell or outside.
#include "Statements.h"
#include "TableInvariants.h"

#include "platform/pdf/PdfDocument.h"
#include "support/PdfFixture.h"
#include "support/QpdfCheck.h"
#include "tables/Tuning.h"

#include <gtest/gtest.h>

using statements::Columns;
using statements::Line;
using statements::Statement;

namespace {

// The page reads as it does without the lines over its header, nothing lost; and as the table
// alone where that is known to read right.
void expectReadAsWithoutTheLines(const Statement &s, bool known = true)
{
    const tablewords::Page page = statements::pageOf(s);
    Statement without = s;
    without.over.clear();
    const QList<QStringList> read = page.texts(), alone = statements::pageOf(without).texts();
    EXPECT_TRUE(read == alone) << tablewords::shown(read) << "\nwithout the lines"
                               << tablewords::shown(alone);
    if (known) {
        const QList<QStringList> expected = statements::tableOf(s);
        EXPECT_TRUE(read == expected)
            << tablewords::shown(read) << "\nexpected" << tablewords::shown(expected);
    }
    tableinvariants::expectNothingLost(page.reading());
}

const char *direction(bool rightToLeft)
{
    return rightToLeft ? "right to left" : "left to right";
}

} // namespace

// None to more lines than are ever tried as a header, the line that crosses an edge first, last or
// alone among them: the table reads alone, its header first.
TEST(TableLinesOverHeaderSweep, AnyNumberOfAccountLinesOverTheHeaderIsNoneOfTheTable)
{
    const struct {
        const char *name;
        const Line &line;
    } crossings[] = {{"a balance", statements::kBalance}, {"an account number", statements::kAccount}};
    for (const bool rightToLeft : {false, true}) {
        for (const auto &crossing : crossings) {
            for (const bool first : {false, true}) {
                for (std::size_t n = 0; n <= tables::tuning::kLinesOverHeader + 3; ++n) {
                    SCOPED_TRACE(testing::Message() << direction(rightToLeft) << ", " << n << " lines, "
                                                    << crossing.name << (first ? " first" : " last"));
                    Statement s;
                    s.rightToLeft = rightToLeft;
                    for (std::size_t i = 0; i + 1 < n; ++i)
                        s.over.push_back(statements::kPlainLines[i % statements::kPlainLines.size()]);
                    if (n > 0)
                        s.over.insert(first ? s.over.begin() : s.over.end(), crossing.line);
                    expectReadAsWithoutTheLines(s);
                }
            }
        }
    }
}

// Bodies from the fewest rows its columns are read from to more than are read, its later rows
// others (longer texts and larger amounts, or deposits in a column the rows read leave empty).
TEST(TableLinesOverHeaderSweep, EveryLengthOfBodyGivesTheTableAlone)
{
    const int read = int(tables::tuning::kHeaderBodyRows);
    const struct {
        const char *name;
        Columns columns;
        int laterFrom;
        bool known; // reads right without the lines too
        int fewest; // rows
    } bodies[] = {
        {"the same rows", Columns::four, 1 << 20, true, 2},
        {"its rows past those read others", Columns::four, read, true, 2},
        {"its rows from the second others", Columns::four, 1, true, 2},
        {"deposits in none of the rows read", Columns::depositsApart, read, true, 2},
        // Under three rows and fewer, the deposit of one row reads as one column with the withdrawals
        // of the others, and the header stands over it twice: no header is found there.
        {"deposits from the third row", Columns::depositsApart, 2, false, 5},
    };
    for (const bool rightToLeft : {false, true}) {
        for (const auto &body : bodies) {
            for (const int rows : {2, 3, 5, read - 1, read, read + 1, read + 6, 2 * read}) {
                if (rows < body.fewest)
                    continue;
                SCOPED_TRACE(testing::Message()
                             << direction(rightToLeft) << ", " << body.name << ", " << rows << " rows");
                expectReadAsWithoutTheLines(
                    {{statements::kAccount, statements::kPlainLines[0], statements::kBalance},
                     rows,
                     body.columns,
                     body.laterFrom,
                     rightToLeft},
                    body.known);
            }
        }
    }
}

// A body of one row shows no edge its cells share: the lines over its header stay with it, in the
// table's cells or outside with it.
TEST(TableLinesOverHeaderSweep, OverABodyOfOneRowTheLinesStayWithTheTable)
{
    for (const bool rightToLeft : {false, true}) {
        SCOPED_TRACE(direction(rightToLeft));
        const Statement s{
            {statements::kAccount, statements::kBalance}, 1, Columns::four, 1 << 20, rightToLeft};
        const tablewords::Page page = statements::pageOf(s);
        const tables::Reading reading = page.reading();
        std::vector<bool> outside(reading.words.size(), false);
        for (const int w : reading.outside)
            outside[std::size_t(w)] = true;
        // The first words are the account lines', the last the header's and the row's.
        for (std::size_t w = 1; w < reading.words.size(); ++w)
            EXPECT_EQ(outside[w], outside.front()) << reading.words[w].text.toStdString();
        tableinvariants::expectNothingLost(reading);
    }
}

// The statements the invariants read as PDF pages read there as their words do; the file passes
// qpdf's check, and poppler reads every cell's text on its page.
TEST(TableLinesOverHeaderSweep, ThePdfPagesReadAsTheirWords)
{
    const std::vector<Statement> all = statements::pdfStatements();
    const QByteArray pdf = statements::pdfOf(all);
    const testsupport::QpdfCheckResult check = testsupport::runQpdfCheck(pdf);
    EXPECT_EQ(check.exitCode, 0) << check.report.toStdString();
    const platform::PdfDocument document = platform::PdfDocument::fromData(pdf);
    ASSERT_EQ(std::size_t(document.pageCount()), all.size());
    for (std::size_t p = 0; p < all.size(); ++p) {
        SCOPED_TRACE(testing::Message() << "page " << p + 1);
        const tables::Reading reading = *tables::read(tables::PageText::of(document.page(int(p))));
        tableinvariants::expectNothingLost(reading);
        QList<QStringList> read;
        for (const tables::Table &table : reading.tables)
            read += tables::texts(table);
        const QList<QStringList> expected = statements::tableOf(all[p]);
        EXPECT_TRUE(read == expected) << tablewords::shown(read);
        const QString poppler = testsupport::popplerText(pdf, int(p));
        for (const QStringList &row : expected)
            for (const QString &cell : row)
                EXPECT_TRUE(poppler.contains(cell)) << cell.toStdString() << " not in\n"
                                                    << poppler.toStdString();
    }
}

// Lines each holding more runs than every line over it are each tried as the header: up to
// kLinesOverHeader of them with the header, the lines over it are none of the table; past that the
// header is not tried and they stay the table's rows, every word in a cell.
TEST(TableLinesOverHeaderSweep, PastTheLinesTriedAsAHeaderTheLinesStayRows)
{
    constexpr int kColumns = 9;
    const auto column = [](int c) { return 50.0 + 45.0 * c; };
    static const char *heads[] = {"Kod", "Namn", "Typ", "Lager", "Plats", "Antal", "Pris", "Moms", "Summa"};
    static const char *fields[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8"};
    const int tried = int(tables::tuning::kLinesOverHeader);
    for (const int records : {tried - 2, tried - 1, tried, tried + 1}) {
        SCOPED_TRACE(testing::Message() << records << " lines tried over the header");
        tablewords::Page page;
        double y = 780;
        // The account number runs past the second column's start from the first's.
        page.row(y, {{"Kontonummer-8327", column(0)}, {"Sida", column(7)}});
        for (int r = 0; r < records; ++r) {
            std::vector<std::pair<const char *, double>> line;
            for (int c = 0; c < r + 3 && c < kColumns - 1; ++c)
                line.push_back({fields[c], column(c)});
            page.row(y - 13, line).row(y - 26, {{"Not", column(0)}, {"A", column(1)}});
            y -= 26;
        }
        std::vector<std::pair<const char *, double>> header;
        for (int c = 0; c < kColumns; ++c)
            header.push_back({heads[c], column(c)});
        page.row(y -= 14, header);
        for (int r = 0; r < 4; ++r) {
            std::vector<std::pair<const char *, double>> row;
            for (int c = 0; c < kColumns; ++c)
                row.push_back({r % 2 ? "12345" : "678", column(c)});
            page.row(y -= 14, row);
        }
        const tables::Reading reading = page.reading();
        const QList<QStringList> read = page.texts();
        tableinvariants::expectNothingLost(reading);
        ASSERT_FALSE(read.isEmpty());
        const bool headerFirst = read.front().value(0) == QStringLiteral("Kod");
        EXPECT_EQ(headerFirst, records + 1 <= tried) << tablewords::shown(read);
        if (headerFirst)
            EXPECT_EQ(read.size(), 5) << tablewords::shown(read); // the header and the body alone
        else
            EXPECT_TRUE(reading.outside.empty()) << tablewords::shown(read);
    }
}
