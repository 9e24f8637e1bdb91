// The user's choice after a conflict: keep the local draft, rebased onto the service's state, or
// take the service's version.
#include "drafts/DraftDiff.h"
#include "drafts/DraftRepository.h"
#include "drafts/SyncEngine.h"

#include <QHash>
#include <QSet>

#include <algorithm>

// Settles a conflict by reading the service's state and writing a merged draft together with its
// new base. Control holds the draft's queue turn, reads the snapshot, then merges through
// applyServerState or rebaseLocalDraft inside one modifyDraft call; a kept local draft is pushed
// afterwards. rebaseLocalDraft is a three-way merge of local, base and service by id, in which
// untouched items follow the service and touched ones keep their local values. It judges what is
// untouched first, because the later steps rewrite the parties and fields being compared.
QCoro::Task<> SyncEngine::resolveConflict(QUuid draftID, bool keepLocal)
{
    QPointer<SyncEngine> self(this);
    const std::optional<DraftQueue::Turn> turn = co_await m_queue.enter(draftID);
    if (!turn)
        co_return;
    std::optional<DraftDocument> draft;
    try {
        draft = m_repository.draft(draftID);
    } catch (const DraftStoreError &) {
        co_return;
    }
    if (!draft || !draft->serverID)
        co_return;
    publishStatus(draftID, DraftSyncStatus::syncing());

    std::exception_ptr failure;
    try {
        const DraftSnapshot service = co_await readSnapshot(*draft->serverID);
        ensureAlive(self);
        if (service.status != DocumentStatus::draft) {
            // Sent meanwhile: the choice decides what stays here, and the draft is locked as sent.
            takeSentState(draftID, service, keepLocal ? SentMerge::keepLocal : SentMerge::takeService);
            co_return;
        }
        // The merge and the new base in one write: a failure leaves the draft as it was.
        m_repository.modifyDraft(draftID, [&](DraftDocument &stored) {
            // Without a stored base the service's state stands in for it. The signers and fields
            // listed there then all count as known, so none is added to the draft, and differing
            // local values win.
            if (keepLocal)
                rebaseLocalDraft(stored, stored.baseSnapshot().value_or(service), service);
            else
                applyServerState(service, stored, true);
            stored.setBaseSnapshot(service);
        });
        // Only the conflict and the plan go; a send intent recorded meanwhile stays.
        saveRecordMembers(SyncRecord(), draftID, conflictMember | pushMember);
    } catch (...) {
        failure = std::current_exception();
    }
    // The engine may be gone after the wait above; the QPointer is null then, and no member may be
    // touched past this point.
    if (!self)
        co_return;
    if (failure) {
        publishStatus(draftID, DraftSyncStatus::failed(userText(failure)));
        co_return;
    }
    if (!keepLocal) {
        publishStatus(draftID, DraftSyncStatus::synced());
        co_return;
    }
    publishStatus(draftID, DraftSyncStatus::pending());
    cancelScheduled(draftID);
    co_await runPush(draftID);
}

void SyncEngine::rebaseLocalDraft(DraftDocument &draft, const DraftSnapshot &base,
                                  const DraftSnapshot &service)
{
    // Taken before the merge unlinks or removes parties, so that a local field's party can be
    // translated into the signer id that base fields carry.
    const QHash<QUuid, QString> serverIDs = partyServerIDs(draft);
    QHash<QString, DocumentSigner> baseSigners;
    for (const DocumentSigner &signer : base.signers) {
        if (!baseSigners.contains(signer.id))
            baseSigners.insert(signer.id, signer);
    }
    QHash<QString, PlacedField> baseFields;
    for (const PdfBlock &block : base.blocks) {
        for (const PlacedField &field : block.placedFields) {
            if (!baseFields.contains(field.id))
                baseFields.insert(field.id, field);
        }
    }

    QSet<QUuid> unchangedParties;
    for (const DraftParty &party : std::as_const(draft.parties)) {
        if (!party.serverID)
            continue;
        const auto signer = baseSigners.constFind(*party.serverID);
        if (signer != baseSigners.constEnd() && DraftDiff::inputMatches(party.signerInput(), *signer))
            unchangedParties.insert(party.id);
    }
    QSet<QString> unchangedFields;
    for (const DraftPlacedField &field : std::as_const(draft.fields)) {
        const auto known = baseFields.constFind(field.id);
        if (known == baseFields.constEnd())
            continue;
        // A field that cannot be decoded stays out of the unchanged set, so it counts as changed
        // and the service's version does not overwrite it.
        const std::optional<PlacedField> decoded = field.placedField();
        if (!decoded)
            continue;
        const std::optional<PlacedField> resolved =
            PlannedField{*decoded, field.partyID}.resolvingParty(serverIDs);
        if (resolved && *resolved == *known)
            unchangedFields.insert(field.id);
    }
    // Answers from the set built above, so the verdict still describes the draft as it was before
    // the merge.
    const auto fieldUnchanged = [&](const DraftPlacedField &field) {
        return unchangedFields.contains(field.id);
    };

    // A local rename wins: base A, local B and service C keep B, while an untouched A becomes C.
    if (draft.name == base.name)
        draft.name = service.name;

    QHash<QString, DocumentSigner> serviceSigners;
    for (const DocumentSigner &signer : service.signers) {
        if (!serviceSigners.contains(signer.id))
            serviceSigners.insert(signer.id, signer);
    }

    // Parties: unchanged ones follow the service, changed ones stay; one the service deleted goes
    // when unchanged and is added again by the next push when changed.
    QList<QUuid> partyOrder;
    // The loop below can erase parties, so it walks a copy of the ids and finds each party afresh;
    // iterating the list itself would leave an invalid iterator after an erase.
    for (const DraftParty &party : std::as_const(draft.parties))
        partyOrder.append(party.id);
    for (const QUuid &partyID : std::as_const(partyOrder)) {
        const auto at = std::find_if(draft.parties.begin(), draft.parties.end(),
                                     [&](const DraftParty &party) { return party.id == partyID; });
        if (at == draft.parties.end() || !at->serverID)
            continue;
        const bool unchanged = unchangedParties.contains(partyID);
        const auto signer = serviceSigners.constFind(*at->serverID);
        if (signer != serviceSigners.constEnd()) {
            if (unchanged)
                applySigner(*signer, *at);
        } else if (unchanged) {
            draft.parties.erase(at);
            // Fields of the removed party go whether changed or not; otherwise their partyID would
            // name a party that is gone.
            draft.fields.removeIf([&](const DraftPlacedField &field) { return field.partyID == partyID; });
            draft.updatedAt = QDateTime::currentDateTimeUtc();
        } else {
            at->serverID.reset();
        }
    }

    // Signers the service added since the base become parties at the end; ones the base knew
    // were deleted here and stay deleted.
    QSet<QString> linked;
    for (const DraftParty &party : std::as_const(draft.parties)) {
        if (party.serverID)
            linked.insert(*party.serverID);
    }
    // With base {A, B}, B deleted locally and service {A, B, C}, A is linked already, B is skipped
    // and C becomes a party. Entering the new id in linked also stops a repeated signer from being
    // added twice.
    for (const DocumentSigner &signer : service.signers) {
        if (linked.contains(signer.id) || baseSigners.contains(signer.id))
            continue;
        std::optional<qint64> highest;
        for (const DraftParty &party : std::as_const(draft.parties))
            highest = highest ? std::max(*highest, party.position) : party.position;
        DraftParty party = DraftParty::create(signer.id, highest ? *highest + 1 : 0, signer.name,
                                              std::nullopt, std::nullopt, QStringLiteral("SIGNER"));
        party.documentID = draft.id;
        applySigner(signer, party);
        draft.parties.append(party);
        linked.insert(signer.id);
    }

    // Built after parties were removed and added, so fields resolve to the final ones. A signer
    // whose party was deleted here has no entry, and an untouched field assigned to it ends up
    // with an empty partyID.
    QHash<QString, QUuid> partyBySigner;
    for (const DraftParty &party : std::as_const(draft.parties)) {
        if (party.serverID && !partyBySigner.contains(*party.serverID))
            partyBySigner.insert(*party.serverID, party.id);
    }

    QSet<QString> serviceFieldIDs;
    for (const PdfBlock &block : service.blocks) {
        for (const PlacedField &field : block.placedFields)
            serviceFieldIDs.insert(field.id);
    }
    // Fields the service deleted and the user did not touch go; changed ones stay.
    draft.fields.removeIf([&](const DraftPlacedField &field) {
        return !serviceFieldIDs.contains(field.id) && fieldUnchanged(field);
    });

    for (const PdfBlock &block : service.blocks) {
        for (const PlacedField &placed : block.placedFields) {
            std::optional<QUuid> partyID;
            if (placed.partyId) {
                const auto local = partyBySigner.constFind(*placed.partyId);
                if (local != partyBySigner.constEnd())
                    partyID = *local;
            }
            const auto found =
                std::find_if(draft.fields.begin(), draft.fields.end(),
                             [&](const DraftPlacedField &field) { return field.id == placed.id; });
            if (found != draft.fields.end()) {
                // An edited field keeps its local values, block and party, even where the service
                // changed it as well.
                if (fieldUnchanged(*found)) {
                    found->setPlacedField(placed);
                    found->blockID = block.id;
                    found->partyID = partyID;
                }
            } else if (!baseFields.contains(placed.id)) {
                // Reached when the base lacks the field, so it is new on the service. One that the
                // base has but the draft lacks was deleted locally or went with its party, and is
                // not restored: base {f1}, local {} and service {f1, f2} create f2 alone.
                DraftPlacedField created = DraftPlacedField::create(placed, block.id, partyID);
                created.documentID = draft.id;
                draft.fields.append(created);
            }
        }
    }
}
