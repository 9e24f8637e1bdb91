/*
 * Assigns signers to suggested blocks in two independent passes that meet in a merge.
 * columnDefault needs only the layout; assignSigners builds a prompt, sends it with the answer
 * schema to the model and hands the reply to parseAssignments. The default and a readable answer
 * both have one entry per block, and mergeAssignments fills the model's gaps from the default.
 * List positions tie it together: the numbers written into the prompt are the ones read back, so
 * blocks and signers must keep their order from prompt to merge.
 */
#include "signing/SignerAssignment.h"

#include "signing/Graphemes.h"
#include "signing/LanguageModel.h"

#include <QJsonArray>

#include <cmath>
#include <limits>

namespace FieldSuggestions {

namespace {

constexpr qsizetype kOpeningLength = 2500;

std::optional<int> wholeNumber(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double d = value.toDouble();
    // Takes 2 and 2.0 but not 2.5. The range is tested before the cast, since converting a double
    // outside int's range is undefined.
    if (std::floor(d) != d || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(d);
}

QJsonObject integerProperty(const QString &description)
{
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("integer")},
                       {QStringLiteral("description"), description}};
}

} // namespace

SignerList columnDefault(const QList<FieldSuggester::Suggestion> &blocks, int signerCount)
{
    SignerList result;
    result.reserve(blocks.size());
    // With two signers, columns 0, 1 and 2 give 0, 1 and none; the empty entry is kept so that
    // positions still match the blocks.
    for (const FieldSuggester::Suggestion &block : blocks)
        result.append(block.column < signerCount ? std::optional<int>(block.column) : std::nullopt);
    return result;
}

QString signerDescription(const DraftParty &party)
{
    QStringList parts;
    if (!party.name.isEmpty())
        parts.append(party.name);
    if (party.email && !party.email->isEmpty())
        parts.append(*party.email);
    return parts.join(QLatin1Char(' '));
}

const QString &assignmentInstructions()
{
    static const QString text = QStringLiteral(
        "You match signature blocks in contracts to signers. Answer only with the assignments.");
    return text;
}

QString assignmentPrompt(const QList<FieldSuggester::Suggestion> &blocks, const QStringList &signers,
                         const QList<FieldSuggester::Line> &lines)
{
    QStringList texts;
    texts.reserve(lines.size());
    for (const FieldSuggester::Line &line : lines)
        texts.append(line.text);
    QStringList signerLines;
    // The signer text is filled in last, so a % sequence in a name is not taken for a placeholder.
    for (qsizetype i = 0; i < signers.size(); ++i)
        signerLines.append(QStringLiteral("%1: %2").arg(i).arg(signers.at(i)));
    QStringList blockLines;
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        const FieldSuggester::Suggestion &block = blocks.at(i);
        // The first block, labelled Köpare, on page index 2 and in column 1 becomes 0: "Köpare",
        // page 3, column 1.
        blockLines.append(QString::number(i) + QStringLiteral(": \"") + block.label +
                          QStringLiteral("\", page ") + QString::number(block.page + 1) +
                          QStringLiteral(", column ") + QString::number(block.column));
    }
    return QStringLiteral(
               "A contract has signature blocks. Match each block to the signer who signs it, using "
               "how the contract names its parties.\n\nContract opening:\n") +
           leadingGraphemes(texts.join(QLatin1Char('\n')), kOpeningLength) +
           QStringLiteral("\n\nSigners:\n") + signerLines.join(QLatin1Char('\n')) +
           QStringLiteral("\n\nBlocks:\n") + blockLines.join(QLatin1Char('\n'));
}

// The -1 gives the model a way to say that no signer fits; parseAssignments treats it like any
// other number outside the signer list.
QJsonObject assignmentSchema()
{
    const QJsonObject assignment{
        {QStringLiteral("type"), QStringLiteral("object")},
        {QStringLiteral("properties"),
         QJsonObject{
             {QStringLiteral("block"), integerProperty(QStringLiteral("The block number from the list"))},
             {QStringLiteral("signer"),
              integerProperty(QStringLiteral(
                  "The signer number who signs this block, or -1 when no listed signer fits"))}}},
        {QStringLiteral("required"), QJsonArray{QStringLiteral("block"), QStringLiteral("signer")}}};
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("object")},
                       {QStringLiteral("properties"),
                        QJsonObject{{QStringLiteral("assignments"),
                                     QJsonObject{{QStringLiteral("type"), QStringLiteral("array")},
                                                 {QStringLiteral("items"), assignment}}}}},
                       {QStringLiteral("required"), QJsonArray{QStringLiteral("assignments")}}};
}

std::optional<SignerList> parseAssignments(const QJsonObject &answer, int blockCount, int signerCount)
{
    const QJsonValue rows = answer.value(QStringLiteral("assignments"));
    if (!rows.isArray())
        return std::nullopt;
    struct Row {
        int block;
        int signer;
    };
    QList<Row> read;
    for (const QJsonValue &row : rows.toArray()) {
        if (!row.isObject())
            return std::nullopt;
        const std::optional<int> block = wholeNumber(row.toObject().value(QStringLiteral("block")));
        const std::optional<int> signer = wholeNumber(row.toObject().value(QStringLiteral("signer")));
        if (!block || !signer)
            return std::nullopt; // the whole answer fails to convert, as a malformed one does
        read.append(Row{*block, *signer});
    }
    // For three blocks and two signers, the rows (0, 1), (1, 5), (7, 0), (2, 0) and (2, 1) give 1,
    // none, 1: 5 is no signer, 7 is no block, and the last row for block 2 wins. A block without a
    // row stays none.
    SignerList result(blockCount, std::nullopt);
    for (const Row &row : read) {
        if (row.block < 0 || row.block >= blockCount)
            continue;
        // -1 and numbers out of range clear the block back to its default.
        result[row.block] =
            row.signer >= 0 && row.signer < signerCount ? std::optional<int>(row.signer) : std::nullopt;
    }
    return result;
}

// The lists are taken by value so that they outlive the suspension; the model is only borrowed.
QCoro::Task<std::optional<SignerList>> assignSigners(QList<FieldSuggester::Suggestion> blocks,
                                                     QStringList signers, QList<FieldSuggester::Line> lines,
                                                     LanguageModel *model)
{
    if (!model || !model->isAvailable())
        co_return std::nullopt;
    const QString prompt = assignmentPrompt(blocks, signers, lines);
    QJsonObject answer;
    // Covers both the call and the wait. An exception not derived from std::exception passes on to
    // the caller.
    try {
        QCoro::Task<QJsonObject> asking =
            model->respond(assignmentInstructions(), prompt, assignmentSchema());
        answer = co_await std::move(asking);
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
    co_return parseAssignments(answer, int(blocks.size()), int(signers.size()));
}

SignerList mergeAssignments(const SignerList &defaults, const SignerList &model)
{
    const qsizetype count = std::min(defaults.size(), model.size());
    SignerList result;
    result.reserve(count);
    // Defaults 0, 1 with a model answer of none, 0 give 0, 0: entries are taken one by one, and
    // two blocks may share a signer.
    for (qsizetype i = 0; i < count; ++i)
        result.append(model.at(i) ? model.at(i) : defaults.at(i));
    return result;
}

} // namespace FieldSuggestions
