// A statement's account lines over its header swept: how many stand over it, which of them runs
// past an edge of the body's columns, how long the body under the header is and whether its later
// rows differ from those its columns are read from, left to right and right to left. The lines are
// none of the table wherever the header stands under them; every word is in a cell or outside.
#include "Statements.h"
#include "TableInvariants.h"

#include "platform/pdf/PdfDocument.h"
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

// The statements the invariants read as PDF pages read there as their words do.
TEST(TableLinesOverHeaderSweep, ThePdfPagesReadAsTheirWords)
{
    const std::vector<Statement> all = statements::pdfStatements();
    const platform::PdfDocument document = platform::PdfDocument::fromData(statements::pdfOf(all));
    ASSERT_EQ(std::size_t(document.pageCount()), all.size());
    for (std::size_t p = 0; p < all.size(); ++p) {
        SCOPED_TRACE(testing::Message() << "page " << p + 1);
        const tables::Reading reading = *tables::read(tables::PageText::of(document.page(int(p))));
        tableinvariants::expectNothingLost(reading);
        QList<QStringList> read;
        for (const tables::Table &table : reading.tables)
            read += tables::texts(table);
        EXPECT_TRUE(read == statements::tableOf(all[p])) << tablewords::shown(read);
    }
}
