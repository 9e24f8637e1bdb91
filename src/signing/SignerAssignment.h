// Which signer signs each suggested block. The layout gives the first answer (blocks side by side
// go to the signers in order, a block alone on its row to the first); a language model, when one
// is available, may then name a signer per block from how the contract names its parties, and
// its valid answers replace the layout's block by block. Blocks and signers are numbered from 0
// in the order of the lists passed in.
#pragma once

#include "drafts/DraftModels.h"
#include "signing/FieldSuggester.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class LanguageModel;

namespace FieldSuggestions {

using SignerList = QList<std::optional<int>>; // one entry per block: a signer number or none

// Each block's column when there are that many signers, else none.
SignerList columnDefault(const QList<FieldSuggester::Suggestion> &blocks, int signerCount);
// The party's name and e-mail address, the empty ones left out, joined by a blank.
QString signerDescription(const DraftParty &party);

const QString &assignmentInstructions();
// The contract's opening (its first 2,500 characters), the numbered signers and the numbered
// blocks with their labels, pages (from 1) and columns.
QString assignmentPrompt(const QList<FieldSuggester::Suggestion> &blocks, const QStringList &signers,
                         const QList<FieldSuggester::Line> &lines);
// The answer's shape: an object with a list of block and signer numbers.
QJsonObject assignmentSchema();
// The answer read strictly (whole numbers under the schema's names); none when it does not
// convert. Rows naming no block are ignored; a valid signer sets its block, any other number
// clears it; a later row for a block overrides an earlier one.
std::optional<SignerList> parseAssignments(const QJsonObject &answer, int blockCount, int signerCount);

// The model's signer per block, or none when the model is missing, unavailable or fails.
QCoro::Task<std::optional<SignerList>> assignSigners(QList<FieldSuggester::Suggestion> blocks,
                                                     QStringList signers, QList<FieldSuggester::Line> lines,
                                                     LanguageModel *model);

// Entry by entry, the model's when it has one, else the default's; as long as the shorter list.
SignerList mergeAssignments(const SignerList &defaults, const SignerList &model);

} // namespace FieldSuggestions
