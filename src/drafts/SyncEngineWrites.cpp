// The planned writes: one request per write, carrying its key, and what a finished write tells
// about the draft.
#include "drafts/DraftDiff.h"
#include "drafts/DraftRepository.h"
#include "drafts/SyncEngine.h"
#include "drafts/SyncError.h"
#include "service/APIClient.h"
#include "service/AppSession.h"

#include <QSet>

namespace {

// Inherits the call operator of every lambda it is given, so std::visit picks the one for the case
// held. With no catch-all among the lambdas in applyPushResults, a case added to
// SyncOperation::Case does not compile until it is handled there.
template <class... Ts> struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

// The pointer goes into draft.parties and holds only until that list changes; null means the party
// is no longer in the draft.
DraftParty *partyWithID(DraftDocument &draft, const QUuid &id)
{
    for (DraftParty &party : draft.parties) {
        if (party.id == id)
            return &party;
    }
    return nullptr;
}

// The service's copy of a written party, unless the party was edited after the write was planned.
void applyWrittenSigner(const QUuid &partyID, const SignerInput &written, const DraftSnapshot &after,
                        DraftDocument &draft)
{
    DraftParty *party = partyWithID(draft, partyID);
    // An edit made while the write was under way makes signerInput() differ from what was written.
    // The party is then left alone, so the older text coming back does not replace the newer one.
    if (!party || !(party->signerInput() == written) || !party->serverID)
        return;
    for (const DocumentSigner &signer : after.signers) {
        if (signer.id == *party->serverID) {
            SyncEngine::applySigner(signer, *party);
            return;
        }
    }
}

} // namespace

// The answer to an add lists signers without saying which is new, so it is found by exclusion: IDs
// in the base or held by other parties are taken. With s1 in the base, s2 held by another party
// and s1, s2, s3 in the answer, s3 is chosen. Among several untaken signers the first that matches
// the input wins, else the first of all; with none left the result is empty.
std::optional<QString> SyncEngine::createdSignerID(const QList<DocumentSigner> &signers, const QUuid &partyID,
                                                   const SignerInput &input, const DraftDocument &draft)
{
    QSet<QString> taken;
    if (const std::optional<DraftSnapshot> base = draft.baseSnapshot()) {
        for (const DocumentSigner &signer : base->signers)
            taken.insert(signer.id);
    }
    for (const DraftParty &party : draft.parties) {
        // The party's own ID is not counted as taken here, so a repeated add can settle on the
        // signer it already has, unless the base lists it.
        if (party.id != partyID && party.serverID)
            taken.insert(*party.serverID);
    }
    std::optional<QString> first;
    for (const DocumentSigner &signer : signers) {
        if (taken.contains(signer.id))
            continue;
        if (DraftDiff::inputMatches(input, signer))
            return signer.id;
        if (!first)
            first = signer.id;
    }
    return first;
}

// Sends one write and, for an added signer, stores its service ID in the draft. The parameters are
// taken by value because the coroutine outlives the call's arguments once it suspends. A failed
// request leaves as an exception, and the write's done mark is not touched here.
QCoro::Task<> SyncEngine::perform(SyncRecord::PlannedWrite write, QUuid draftID, QString documentID)
{
    // The engine can be destroyed while a request is awaited; the QPointer then turns null, and
    // ensureAlive looks at it before members are used again.
    QPointer<SyncEngine> self(this);
    APIClient *api = m_session.api();
    // Refers into write, which lives in the coroutine's own frame, so it stays valid across every
    // co_await.
    const QString &key = write.idempotencyKey;
    // A 2xx whose body cannot be read (a proxy's own page, say) does not tell whether the service
    // took the write: its APIError::decoding leaves the write not done, with its key, so the next
    // push sends it again and the service's own answer decides.
    QList<DocumentSigner> signers;
    if (const auto *rename = std::get_if<SyncOperation::Rename>(&write.operation.value)) {
        DocumentUpdate update;
        update.name = rename->name;
        co_await api->updateDocument(documentID, update, key);
    } else if (const auto *add = std::get_if<SyncOperation::AddSigner>(&write.operation.value)) {
        signers = (co_await api->addSigner(documentID, add->input, key)).signers;
    } else if (const auto *change = std::get_if<SyncOperation::UpdateSigner>(&write.operation.value)) {
        co_await api->updateSigner(documentID, change->signerID, change->input, key);
    } else if (const auto *place = std::get_if<SyncOperation::PlaceFields>(&write.operation.value)) {
        // Read when the write is sent, not when it was planned: an AddSigner performed earlier has
        // stored its party's ID by then, and the planned fields can be resolved with it.
        const QHash<QUuid, QString> serverIDs = partyServerIDs(currentDraft(draftID));
        PlacedFieldsUpdate update;
        update.remove = place->remove;
        for (const PlannedField &planned : place->upsert) {
            std::optional<PlacedField> resolved = planned.resolvingParty(serverIDs);
            // One field without a signer ID stops the whole block's update before its request goes
            // out, so no part of it is applied.
            if (!resolved)
                throw SyncError::unresolvedParty();
            update.upsert.append(std::move(*resolved));
        }
        co_await api->updatePlacedFields(documentID, place->blockID, update, key);
    } else if (const auto *remove = std::get_if<SyncOperation::RemoveSigner>(&write.operation.value)) {
        co_await api->removeSigner(documentID, remove->signerID, key);
    }
    ensureAlive(self);

    const auto *add = std::get_if<SyncOperation::AddSigner>(&write.operation.value);
    if (!add)
        co_return;
    // Read again after the await, since the draft may have been edited meanwhile; the other
    // parties' current IDs are needed to tell which signer is new.
    const DraftDocument draft = currentDraft(draftID);
    if (!std::any_of(draft.parties.begin(), draft.parties.end(),
                     [&](const DraftParty &party) { return party.id == add->party; }))
        co_return; // deleted while the request was in flight
    const std::optional<QString> chosen = createdSignerID(signers, add->party, add->input, draft);
    if (!chosen)
        co_return;
    // The party is looked up once more in the stored draft and only its serverID is set, so edits
    // made during the request stay.
    m_repository.modifyDraft(draftID, [&](DraftDocument &stored) {
        if (DraftParty *party = partyWithID(stored, add->party))
            party->serverID = *chosen;
    });
}

// Copies the service's form of what was written into the draft, but only where the draft still
// holds exactly what was sent. Renames and removals leave nothing to copy.
void SyncEngine::applyPushResults(const SyncRecord::PlannedWrite &write, const DraftSnapshot &after,
                                  DraftDocument &draft)
{
    std::visit(Overloaded{
                   [](const SyncOperation::Rename &) {},
                   [](const SyncOperation::RemoveSigner &) {},
                   [&](const SyncOperation::AddSigner &add) {
                       applyWrittenSigner(add.party, add.input, after, draft);
                   },
                   [&](const SyncOperation::UpdateSigner &change) {
                       applyWrittenSigner(change.party, change.input, after, draft);
                   },
                   [&](const SyncOperation::PlaceFields &place) {
                       // The service's copies of the block's fields, and the draft's first field of
                       // each id.
                       QHash<QString, const PlacedField *> served;
                       for (const PdfBlock &block : after.blocks) {
                           if (block.id != place.blockID)
                               continue;
                           for (const PlacedField &field : block.placedFields) {
                               if (!served.contains(field.id))
                                   served.insert(field.id, &field);
                           }
                           break;
                       }
                       // Holds indexes, not pointers, because non-const access to draft.fields can
                       // detach the list and move its elements.
                       QHash<QString, qsizetype> local;
                       for (qsizetype i = 0; i < draft.fields.size(); ++i) {
                           if (!local.contains(draft.fields[i].id))
                               local.insert(draft.fields[i].id, i);
                       }
                       for (const PlannedField &planned : place.upsert) {
                           const auto index = local.constFind(planned.field.id);
                           const auto copy = served.constFind(planned.field.id);
                           // The field was deleted locally since planning, or the service's block
                           // does not have it; either way there is nothing to match up.
                           if (index == local.constEnd() || copy == served.constEnd())
                               continue;
                           DraftPlacedField &field = draft.fields[*index];
                           // A field edited or given to another party since planning keeps its
                           // local state.
                           if (field.partyID != planned.partyID ||
                               field.placedField() != std::optional<PlacedField>(planned.field))
                               continue;
                           field.setPlacedField(**copy);
                           field.blockID = place.blockID;
                       }
                   },
               },
               write.operation.value);
}
