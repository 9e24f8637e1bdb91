// Which way a table reads: by the letters of its cells, digits and signs left out.
#include "pagetools/TableDirection.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

tables::Table tableOf(const QList<QStringList> &rows)
{
    tables::Table table;
    for (const QStringList &texts : rows) {
        QList<tables::Cell> row;
        for (const QString &text : texts)
            row.append(tables::Cell{text, std::nullopt, {}});
        table.append(row);
    }
    return table;
}

} // namespace

TEST(TableDirection, ATableReadsRightToLeftWhenMostOfItsLettersDo)
{
    const struct {
        QList<QStringList> rows;
        bool rightToLeft;
    } cases[] = {
        {{{QStringLiteral("מוצר"), QStringLiteral("מחיר")}, {QStringLiteral("Mirvo"), QStringLiteral("980")}}, true},
        {{{QStringLiteral("Vara"), QStringLiteral("Pris")}, {QStringLiteral("שלום"), QStringLiteral("1 250")}}, false},
        {{{QStringLiteral("1 250"), QStringLiteral("−12")}, {QStringLiteral("300"), QStringLiteral("%")}}, false},
        {{{QStringLiteral("عرض"), QStringLiteral("2026")}, {QStringLiteral("سعر"), QStringLiteral("٣٠٠")}}, true},
        {{}, false},
    };
    for (const auto &c : cases) {
        const tables::Table table = tableOf(c.rows);
        EXPECT_EQ(TableDirection::letterBalance(table) > 0, c.rightToLeft);
        const tables::Table ordered = TableDirection::inReadingOrder(table, {});
        for (qsizetype r = 0; r < table.size(); ++r) {
            for (qsizetype k = 0; k < table[r].size(); ++k)
                EXPECT_EQ(ordered[r][k].text, table[r][c.rightToLeft ? table[r].size() - 1 - k : k].text);
        }
    }
}

// Letters beyond the first 65,536 count as the one letter each pair of UTF-16 units stands for;
// a unit without its pair is no letter.
TEST(TableDirection, LettersOutsideTheBasicPlaneCountOnce)
{
    const QString adlam = QString::fromUcs4(U"\U0001E922\U0001E923\U0001E924"); // right to left
    const QString gothic = QString::fromUcs4(U"\U00010330\U00010331");          // left to right
    const QString pairThenLone = QString::fromUcs4(U"\U0001E922") + QChar(0xDD23);
    EXPECT_EQ(TableDirection::letterBalance(tableOf({{adlam}})), 3);
    EXPECT_EQ(TableDirection::letterBalance(tableOf({{gothic}})), -2);
    EXPECT_EQ(TableDirection::letterBalance(tableOf({{adlam, gothic, QStringLiteral("ab")}})), -1);
    EXPECT_EQ(TableDirection::letterBalance(tableOf({{QString(QChar(0xD83A)), QString(QChar(0xDD22)) + u'a'}})), -1);
    EXPECT_EQ(TableDirection::letterBalance(tableOf({{pairThenLone}})), 1);
}

// In a table that reads right to left, a cell's words read as in a right-to-left paragraph, the
// line holding more Latin letters than Hebrew ones or not, and whatever the page's words are
// numbered: a Latin name follows the Hebrew word to its right, a cell's second line its first.
TEST(TableDirection, ACellsWordsReadAsInARightToLeftParagraph)
{
    struct Placed {
        QString text;
        double left;
        int line;
    };
    // As they lie: "Mirvo Pro" left of "רישיון" on the first line, "שנתי" under them.
    const std::vector<Placed> placed = {{QStringLiteral("Mirvo"), 10, 0},
                                        {QStringLiteral("Pro"), 45, 0},
                                        {QStringLiteral("רישיון"), 70, 0},
                                        {QStringLiteral("שנתי"), 80, 1}};
    const QString expected = QStringLiteral("רישיון Mirvo Pro שנתי");
    std::vector<int> numbering = {0, 1, 2, 3};
    do {
        std::vector<tables::Word> words(placed.size());
        tables::Cell cell{QStringLiteral("Mirvo Pro רישיון שנתי"), std::nullopt, {}};
        for (std::size_t i = 0; i < placed.size(); ++i) {
            tables::Word &word = words[std::size_t(numbering[i])];
            word.text = placed[i].text;
            word.left = placed[i].left;
            word.right = placed[i].left + 30;
            word.line = placed[i].line;
            word.characters = int(placed[i].text.size());
            word.rightToLeft = placed[i].text.front().direction() == QChar::DirR;
            // The reader's order: each line's words by its own majority, left to right here.
            cell.words.append(numbering[i]);
        }
        const tables::Table table = {{cell, tables::Cell{QStringLiteral("מחיר"), std::nullopt, {}}}};
        const tables::Table ordered = TableDirection::inReadingOrder(table, words);
        ASSERT_EQ(ordered.size(), 1);
        ASSERT_EQ(ordered[0].size(), 2);
        EXPECT_EQ(ordered[0][0].text, QStringLiteral("מחיר"));
        EXPECT_EQ(ordered[0][1].text, expected);
    } while (std::next_permutation(numbering.begin(), numbering.end()));
}

// The sheet's direction turns exactly where right-to-left letters outnumber left-to-right ones,
// however many digits and signs stand beside them.
TEST(TableDirection, TheDirectionTurnsWhereRightToLeftLettersOutnumberTheOthers)
{
    for (const int latin : {0, 1, 7}) {
        for (int hebrew = 0; hebrew <= latin + 2; ++hebrew) {
            const QString digits = QStringLiteral("1 250 −12 %");
            const tables::Table table = tableOf({{QString(latin, u'a'), QString(hebrew, QChar(0x05d0))}, {digits}});
            EXPECT_EQ(TableDirection::letterBalance(table) > 0, hebrew > latin) << latin << " " << hebrew;
        }
    }
}
