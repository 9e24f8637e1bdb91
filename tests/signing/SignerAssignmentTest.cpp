/*
 * Checks how signature blocks found in a contract are matched to signers with a language model's
 * help. The tests follow the path of the data: a prompt is built from blocks, signers and the
 * opening lines, the JSON answer is parsed into one optional signer number per block, and that
 * list is merged over a default taken from the columns. A scripted model stands in for the real
 * one, returning a set answer and recording what it was asked. Block and signer numbers are
 * positions in the lists passed in, so their order has to stay the same from prompt to merge.
 */
#include "ScriptedLanguageModel.h"

#include "signing/SignerAssignment.h"
#include "support/AwaitTask.h"

#include <gtest/gtest.h>

namespace {

using FieldSuggester::Suggestion;
using FieldSuggestions::SignerList;

// Page and column count from zero. The rectangle is the same for each block, as these tests tell
// blocks apart by label, page and column.
Suggestion block(const char *label, int page, int column)
{
    return Suggestion{page, PlacedFieldInputType::signature, QString::fromUtf8(label), QRectF(0, 0, 10, 10),
                      column};
}

// Marks a block without a signer in the expected lists below.
const std::optional<int> none;

TEST(SignerAssignmentTest, ThePromptNamesTheOpeningTheSignersAndTheBlocks)
{
    const QList<FieldSuggester::Line> lines{{0, "Hyresavtal", {}}, {0, "Mellan Anna och Bo", {}}};
    const QString prompt = FieldSuggestions::assignmentPrompt(
        {block("Underskrift", 0, 0), block("Hyresgästens \"underskrift\"", 2, 1)},
        {QStringLiteral("Anna anna@example.se"), QString()}, lines);
    // The page is written counting from one, so page 2 reads as "page 3", while the column keeps
    // its number from zero. A signer with an empty description still gets its line, or the numbers
    // after it would shift. Quotation marks inside a label are passed on as they are.
    EXPECT_EQ(prompt,
              QStringLiteral("A contract has signature blocks. Match each block to the signer who signs it, "
                             "using how the contract names its parties.\n\nContract opening:\n"
                             "Hyresavtal\nMellan Anna och Bo\n\nSigners:\n0: Anna anna@example.se\n1: "
                             "\n\nBlocks:\n0: \"Underskrift\", page 1, column 0\n"
                             "1: \"Hyresgästens \"underskrift\"\", page 3, column 1"));
    EXPECT_EQ(FieldSuggestions::assignmentInstructions(),
              QStringLiteral(
                  "You match signature blocks in contracts to signers. Answer only with the assignments."));
}

TEST(SignerAssignmentTest, TheOpeningIsCutAtTwoAndAHalfThousandCharacters)
{
    // Cuts out what stands between the two headings. The 9 is the length of "opening:" and its
    // line break.
    const QString opening =
        [](const QString &prompt) {
            const qsizetype start = prompt.indexOf(QStringLiteral("opening:\n")) + 9;
            return prompt.mid(start, prompt.indexOf(QStringLiteral("\n\nSigners:")) - start);
        }(FieldSuggestions::assignmentPrompt({}, {},
                                             {{0, QString(2000, u'a'), {}}, {0, QString(1000, u'b'), {}}}));
    // The line break counts too: 2000 + 1 + 499 = 2500, so the second line is cut in the middle.
    EXPECT_EQ(opening, QString(2000, u'a') + u'\n' + QString(499, u'b'));
    // A combined character counts once.
    const QString accented = QString(2600, u'e').replace(0, 1, QStringLiteral("e\u0301"));
    // The text has 2600 characters but 2601 UTF-16 units, as the accent is a unit of its own. The
    // cut keeps the accented letter and 2499 more, which is 2500 characters in 2501 units.
    const QString cut = FieldSuggestions::assignmentPrompt({}, {}, {{0, accented, {}}});
    EXPECT_TRUE(
        cut.contains(QStringLiteral("e\u0301") + QString(2499, u'e') + QStringLiteral("\n\nSigners:")));
}

TEST(SignerAssignmentTest, SignerDescriptionsLeaveOutEmptyParts)
{
    DraftParty party;
    party.name = QStringLiteral("Anna");
    party.email = QStringLiteral("anna@example.se");
    EXPECT_EQ(FieldSuggestions::signerDescription(party), QStringLiteral("Anna anna@example.se"));
    // An empty address and a missing one, tested last, have to give the same result, with no stray
    // space after the name.
    party.email = QString();
    EXPECT_EQ(FieldSuggestions::signerDescription(party), QStringLiteral("Anna"));
    party.name.clear();
    party.email = QStringLiteral("bo@example.se");
    EXPECT_EQ(FieldSuggestions::signerDescription(party), QStringLiteral("bo@example.se"));
    party.email.reset();
    EXPECT_EQ(FieldSuggestions::signerDescription(party), QString());
}

TEST(SignerAssignmentTest, AnswersAreReadRowByRow)
{
    struct Case {
        const char *what;
        QJsonObject answer;
        std::optional<SignerList> expected;
    };
    using M = ScriptedLanguageModel;
    // Two kinds of bad answer are told apart. A wrong shape, such as a missing list or a number
    // that is not whole, rejects the entire answer. A well-formed row with a number out of range
    // affects just its own block, or nothing when the block does not exist.
    const QList<Case> cases{
        {"each block its signer", M::rows({{0, 1}, {1, 0}}), SignerList{1, 0, none, none, none}},
        {"-1 clears", M::rows({{2, -1}}), SignerList{none, none, none, none, none}},
        {"a later valid row wins", M::rows({{0, 5}, {0, 1}}), SignerList{1, none, none, none, none}},
        {"a later invalid row clears", M::rows({{0, 1}, {0, 5}}), SignerList{none, none, none, none, none}},
        {"rows for no block are ignored", M::rows({{7, 1}, {-1, 0}}),
         SignerList{none, none, none, none, none}},
        {"no rows", M::rows({}), SignerList{none, none, none, none, none}},
        {"a list missing", QJsonObject{}, std::nullopt},
        {"a number that is not whole",
         QJsonObject{{"assignments", QJsonArray{QJsonObject{{"block", 0.5}, {"signer", 1}}}}}, std::nullopt},
        {"a number as text",
         QJsonObject{{"assignments", QJsonArray{QJsonObject{{"block", "0"}, {"signer", 1}}}}}, std::nullopt},
        {"a row without a signer", QJsonObject{{"assignments", QJsonArray{QJsonObject{{"block", 0}}}}},
         std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Five blocks and two signers: valid blocks are 0 to 4 and valid signers 0 and 1. An
        // accepted answer gives five entries, however few rows it had.
        EXPECT_EQ(FieldSuggestions::parseAssignments(c.answer, 5, 2), c.expected);
    }
}

TEST(SignerAssignmentTest, TheModelsAnswersReplaceTheColumnDefaultBlockByBlock)
{
    const QList<Suggestion> blocks{block("A", 0, 0), block("B", 0, 1), block("C", 0, 2)};
    const SignerList defaults = FieldSuggestions::columnDefault(blocks, 2);
    // The column number is used as the signer number. Column 2 has no counterpart among two
    // signers, so block C is left open.
    EXPECT_EQ(defaults, (SignerList{0, 1, none}));

    ScriptedLanguageModel model;
    model.answer = ScriptedLanguageModel::rows({{0, 1}, {1, -1}, {2, 0}});
    const std::optional<SignerList> answered =
        testsupport::await(FieldSuggestions::assignSigners(blocks, {"Anna", "Bo"}, {}, &model));
    ASSERT_TRUE(answered);
    // The answer reads as 1, none, 0. Block B keeps its default of 1, because -1 means that the
    // model had no match and does not clear the default.
    EXPECT_EQ(FieldSuggestions::mergeAssignments(defaults, *answered), (SignerList{1, 1, 0}));
    EXPECT_EQ(model.calls, 1);
    EXPECT_EQ(model.instructions, FieldSuggestions::assignmentInstructions());
    EXPECT_EQ(model.schema, FieldSuggestions::assignmentSchema());
    EXPECT_TRUE(model.prompt.endsWith(QStringLiteral("2: \"C\", page 1, column 2")));

    // Unavailable, failing or missing: nothing, and the column default stands.
    model.available = false;
    EXPECT_FALSE(testsupport::await(FieldSuggestions::assignSigners(blocks, {"Anna", "Bo"}, {}, &model)));
    // Still one call: an unavailable model is not asked at all.
    EXPECT_EQ(model.calls, 1);
    model.available = true;
    model.answer.reset();
    EXPECT_FALSE(testsupport::await(FieldSuggestions::assignSigners(blocks, {"Anna", "Bo"}, {}, &model)));
    EXPECT_FALSE(testsupport::await(FieldSuggestions::assignSigners(blocks, {"Anna", "Bo"}, {}, nullptr)));
    EXPECT_EQ(FieldSuggestions::mergeAssignments(defaults, defaults), defaults);
    // The result has one entry although there are three defaults: its length follows the answer
    // here.
    EXPECT_EQ(FieldSuggestions::mergeAssignments(defaults, SignerList{none}), SignerList{0});
}

TEST(SignerAssignmentTest, TheSchemaAsksForBlockAndSignerNumbers)
{
    // A missing key gives an empty object, so a schema with a level gone fails in the comparisons
    // below instead of crashing.
    const auto member = [](const QJsonObject &object, const char *name) {
        return object.value(QLatin1String(name)).toObject();
    };
    const QJsonObject schema = FieldSuggestions::assignmentSchema();
    const QJsonObject row = member(member(member(schema, "properties"), "assignments"), "items");
    const QJsonObject properties = member(row, "properties");
    EXPECT_EQ(member(properties, "block").value(QLatin1String("type")).toString(), QStringLiteral("integer"));
    EXPECT_EQ(member(properties, "block").value(QLatin1String("description")).toString(),
              QStringLiteral("The block number from the list"));
    EXPECT_EQ(member(properties, "signer").value(QLatin1String("description")).toString(),
              QStringLiteral("The signer number who signs this block, or -1 when no listed signer fits"));
}

} // namespace
