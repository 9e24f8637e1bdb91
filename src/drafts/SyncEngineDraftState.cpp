// The draft as the engine compares it with the service, and a service signer copied onto a party.
#include "drafts/SyncEngine.h"

#include <algorithm>

// Turns a draft into plain values that can be compared with the service's state, and carries
// service data back onto parties. The comparison state takes parties in their sorted order and
// fields in id order, so it doesn't depend on how the draft stores its fields. Nothing here saves:
// the caller stores whatever changes.
LocalDraftState SyncEngine::makeLocalDraftState(const DraftDocument &draft)
{
    LocalDraftState state;
    state.name = draft.name;
    const QList<DraftParty> parties = draft.sortedParties();
    state.parties.reserve(parties.size());
    for (const DraftParty &party : parties)
        state.parties.append({party.id, party.serverID, party.signerInput()});
    state.fields.reserve(draft.fields.size());
    for (const DraftPlacedField &field : draft.fields) {
        std::optional<PlacedField> decoded = field.placedField();
        if (!decoded) {
            // The id is kept although the field is left out, so an unreadable field can be told
            // from a deleted one.
            state.unreadableFieldIDs.insert(field.id);
            continue;
        }
        state.fields.append({PlannedField{std::move(*decoded), field.partyID}, field.blockID});
    }
    std::stable_sort(state.fields.begin(), state.fields.end(),
                     [](const LocalDraftState::Field &a, const LocalDraftState::Field &b) {
                         return a.planned.field.id < b.planned.field.id;
                     });
    return state;
}

// Parties without a service id are left out, so a failed lookup means the draft knows no signer
// for that party.
QHash<QUuid, QString> SyncEngine::partyServerIDs(const DraftDocument &draft)
{
    QHash<QUuid, QString> ids;
    for (const DraftParty &party : draft.parties) {
        if (party.serverID)
            ids.insert(party.id, *party.serverID);
    }
    return ids;
}

void SyncEngine::applySigner(const DocumentSigner &signer, DraftParty &party)
{
    party.serverID = signer.id;
    party.name = signer.name;
    party.email = signer.email;
    party.phone = signer.phone;
    party.role = signer.role.rawValue();
    // A signer without a required signature clears the party's earlier value.
    party.requiredSignature = signer.requiredSignature
                                  ? std::optional<QString>(signer.requiredSignature->rawValue())
                                  : std::nullopt;
    party.deliveryMethod = signer.deliveryMethod.rawValue();
}
