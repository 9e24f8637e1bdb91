#include "drafts/DraftDiff.h"

#include "service/WireHash.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

bool isTrimmed(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

// Trimmed of spaces and tabs at both ends (line breaks stay); empty counts as absent.
std::optional<QString> normalized(const std::optional<QString> &value)
{
    if (!value)
        return std::nullopt;
    qsizetype begin = 0;
    qsizetype end = value->size();
    while (begin < end && isTrimmed(value->at(begin)))
        ++begin;
    while (end > begin && isTrimmed(value->at(end - 1)))
        --end;
    if (begin == end)
        return std::nullopt;
    return value->mid(begin, end - begin);
}

// The content of one service signer that counts when two readings are compared.
struct PartyContent {
    QString id;
    QString name;
    std::optional<QString> email;
    std::optional<QString> phone;
    SignerRole role;
    std::optional<SignatureType> requiredSignature;
    DeliveryMethod deliveryMethod;
    std::optional<qint64> signingOrder;

    bool operator==(const PartyContent &) const = default;
};

size_t qHash(const PartyContent &value, size_t seed = 0)
{
    return wireHash(seed, value.id, value.name, value.email, value.phone, value.role, value.requiredSignature,
                    value.deliveryMethod, value.signingOrder);
}

QSet<PartyContent> partyContents(const DraftSnapshot &snapshot)
{
    QSet<PartyContent> contents;
    contents.reserve(snapshot.signers.size());
    for (const DocumentSigner &signer : snapshot.signers) {
        contents.insert({signer.id, signer.name, normalized(signer.email), normalized(signer.phone),
                         signer.role, signer.requiredSignature, signer.deliveryMethod, signer.signingOrder});
    }
    return contents;
}

// Of blocks sharing an id, the first one's fields stay.
QHash<QString, QSet<PlacedField>> fieldsByBlock(const DraftSnapshot &snapshot)
{
    QHash<QString, QSet<PlacedField>> fields;
    for (const PdfBlock &block : snapshot.blocks) {
        if (!fields.contains(block.id))
            fields.insert(block.id, QSet<PlacedField>(block.placedFields.begin(), block.placedFields.end()));
    }
    return fields;
}

// The base's blocks by position; equal positions keep the base's order.
QList<const PdfBlock *> blocksByPosition(const DraftSnapshot &base)
{
    QList<const PdfBlock *> blocks;
    blocks.reserve(base.blocks.size());
    for (const PdfBlock &block : base.blocks)
        blocks.append(&block);
    std::stable_sort(blocks.begin(), blocks.end(),
                     [](const PdfBlock *a, const PdfBlock *b) { return a->position < b->position; });
    return blocks;
}

// The placeFields of one block, or none when it has nothing to upload or remove.
std::optional<SyncOperation> placeFields(const PdfBlock &block,
                                         const QList<const LocalDraftState::Field *> &candidates,
                                         const QHash<QUuid, QString> &matched,
                                         const QSet<QString> &unreadable)
{
    QHash<QString, const PlacedField *> own;
    own.reserve(block.placedFields.size());
    for (const PlacedField &field : block.placedFields) {
        if (!own.contains(field.id))
            own.insert(field.id, &field);
    }
    SyncOperation::PlaceFields operation{block.id, {}, {}};
    QSet<QString> candidateIDs;
    candidateIDs.reserve(candidates.size());
    for (const LocalDraftState::Field *candidate : candidates) {
        const PlannedField &planned = candidate->planned;
        candidateIDs.insert(planned.field.id);
        const auto theirs = own.constFind(planned.field.id);
        bool upload = theirs == own.constEnd();
        if (!upload && planned.partyID && !matched.contains(*planned.partyID))
            upload = true;
        if (!upload) {
            PlacedField resolved = planned.field;
            if (planned.partyID)
                resolved.partyId = matched.value(*planned.partyID);
            upload = !(resolved == **theirs);
        }
        if (upload)
            operation.upsert.append(planned);
    }
    for (const PlacedField &field : block.placedFields) {
        // A field whose stored form cannot be read here is still placed: the service keeps it.
        if (!candidateIDs.contains(field.id) && !unreadable.contains(field.id))
            operation.remove.append(field.id);
    }
    if (operation.upsert.isEmpty() && operation.remove.isEmpty())
        return std::nullopt;
    return SyncOperation(std::move(operation));
}

} // namespace

namespace DraftDiff {

bool inputMatches(const SignerInput &input, const DocumentSigner &signer)
{
    if (input.name != signer.name)
        return false;
    if (normalized(input.email) != normalized(signer.email) ||
        normalized(input.phone) != normalized(signer.phone))
        return false;
    if (input.role.value_or(SignerRole::signer) != signer.role)
        return false;
    if (input.signingOrder && signer.signingOrder != input.signingOrder)
        return false;
    if (input.requiredSignature && signer.requiredSignature != input.requiredSignature)
        return false;
    if (input.deliveryMethod && *input.deliveryMethod != signer.deliveryMethod)
        return false;
    return true;
}

QList<SyncOperation> operations(const DraftSnapshot &base, const LocalDraftState &local)
{
    QList<SyncOperation> result;
    if (local.name != base.name)
        result.append(SyncOperation::Rename{local.name});

    QHash<QString, const DocumentSigner *> signers;
    signers.reserve(base.signers.size());
    for (const DocumentSigner &signer : base.signers) {
        if (!signers.contains(signer.id))
            signers.insert(signer.id, &signer);
    }

    // Local party id to the id of the base signer it stands for.
    QHash<QUuid, QString> matched;
    QSet<QString> matchedSigners;
    QList<SyncOperation> updates;
    for (const LocalDraftState::Party &party : local.parties) {
        const auto signer = party.serverID ? signers.constFind(*party.serverID) : signers.constEnd();
        if (signer == signers.constEnd()) {
            result.append(SyncOperation::AddSigner{party.id, party.input});
            continue;
        }
        matched.insert(party.id, *party.serverID);
        matchedSigners.insert(*party.serverID);
        if (!inputMatches(party.input, **signer))
            updates.append(SyncOperation::UpdateSigner{party.id, *party.serverID, party.input});
    }
    result.append(updates);

    const QList<const PdfBlock *> blocks = blocksByPosition(base);
    if (!blocks.isEmpty()) {
        const QString &firstBlock = blocks.first()->id;
        QHash<QString, QList<const LocalDraftState::Field *>> candidates;
        for (const LocalDraftState::Field &field : local.fields)
            candidates[field.blockID.value_or(firstBlock)].append(&field);
        for (const PdfBlock *block : blocks) {
            if (std::optional<SyncOperation> operation =
                    placeFields(*block, candidates.value(block->id), matched, local.unreadableFieldIDs))
                result.append(std::move(*operation));
        }
    }

    for (const DocumentSigner &signer : base.signers) {
        if (!matchedSigners.contains(signer.id))
            result.append(SyncOperation::RemoveSigner{signer.id});
    }
    return result;
}

bool sameContent(const DraftSnapshot &a, const DraftSnapshot &b)
{
    return a.name == b.name && a.status == b.status && partyContents(a) == partyContents(b) &&
           fieldsByBlock(a) == fieldsByBlock(b);
}

} // namespace DraftDiff
