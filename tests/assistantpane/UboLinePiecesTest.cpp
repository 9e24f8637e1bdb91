#include "assistantpane/UboLinePieces.h"

#include <QString>

#include <gtest/gtest.h>

namespace {

struct PiecesCase {
    const char *name;
    const char *line;
    qsizetype length;
    QList<qsizetype> ends;
};

class UboLinePiecesCases : public testing::TestWithParam<PiecesCase> {};

} // namespace

TEST_P(UboLinePiecesCases, EndAfterASentenceOnceLongEnoughWithNoMarkOpen)
{
    const PiecesCase &c = GetParam();
    EXPECT_EQ(UboLinePieces::ends(QString::fromUtf8(c.line), {}, c.length), c.ends);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, UboLinePiecesCases,
    testing::Values(
        PiecesCase{"Short", "Kort. Rad.", 20, {}},
        PiecesCase{"AfterEachSentencePastTheLength", "Ett två. Tre fyra. Fem sex. Sju.", 8, {9, 19, 28}},
        PiecesCase{"NotBeforeTheLength", "Ett. Två. Tre fyra fem. Sex.", 12, {24}},
        PiecesCase{"QuestionAndExclamation", "Varför då? Därför! Slut", 5, {11, 19}},
        PiecesCase{"NotWhereNothingFollows", "Ett två tre. ", 4, {}},
        PiecesCase{"NoSentenceNoEnd", "ord ord ord ord ord ord ord ord", 4, {}},
        PiecesCase{"NotInsideBold", "**Ett. Två.** Tre. Fyra.", 4, {19}},
        PiecesCase{"NotInsideACodeSpan", "`a. b.` c. d.", 2, {11}},
        PiecesCase{"NotInsideALink", "[Se. Här.](https://x.se/a.b) Nu. Då.", 2, {33}},
        PiecesCase{"NotInsideParentheses", "Ett (två. tre.) fyra. fem.", 2, {22}},
        PiecesCase{"AMarkClosedLaterAllowsTheNextSentence", "Ett *två. tre* fyra. fem.", 2, {21}}),
    [](const testing::TestParamInfo<PiecesCase> &info) { return std::string(info.param.name); });

TEST(UboLinePieces, EndsFoundForAShorterLineAreKeptAndTheSearchGoesOn)
{
    QString line;
    for (int i = 0; line.size() < 20000; ++i)
        line += QStringLiteral("Mening nummer %1 med **fetstil** och `kod`. ").arg(i);
    const QList<qsizetype> whole = UboLinePieces::ends(line);
    ASSERT_GT(whole.size(), 5);

    // Growing the line a few characters at a time, each time from the ends known so far.
    QList<qsizetype> known;
    for (qsizetype size = 7; size < line.size(); size += 7)
        known = UboLinePieces::ends(QStringView(line).left(size), known);
    known = UboLinePieces::ends(line, known);
    EXPECT_EQ(known, whole);
}
