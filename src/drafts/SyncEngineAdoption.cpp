// Taking the service's state into a draft, replacing or only completing its parties and fields.
#include "drafts/SyncEngine.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

// Copies a snapshot of the service's document into a draft, and tells whether a draft holds items
// that exist only locally. Matching is by id: parties through the signer id in serverID, fields
// through their own id, collected here across the blocks. Signers are handled before fields,
// because a placed field names its signer by service id and has to be given the local party's id
// instead. With overwrite the draft is cut down to what the snapshot lists; without it, matching
// parties and fields are not rewritten and missing ones are added.
QSet<QString> placedFieldIDs(const DraftSnapshot &snapshot)
{
    QSet<QString> ids;
    for (const PdfBlock &block : snapshot.blocks) {
        for (const PlacedField &field : block.placedFields)
            ids.insert(field.id);
    }
    return ids;
}

} // namespace

bool SyncEngine::hasLocalOnlyItems(const DraftDocument &draft, const DraftSnapshot &service)
{
    for (const DraftParty &party : draft.parties) {
        if (!party.serverID)
            return true;
    }
    // Ids in the base count as known too: a field in the base but gone from the service was
    // deleted there, so it is not new local work. With all parties linked, base {a, b}, service
    // {a} and local {a, b, c}, it is c that makes the result true.
    QSet<QString> known = placedFieldIDs(service);
    if (const std::optional<DraftSnapshot> base = draft.baseSnapshot())
        known.unite(placedFieldIDs(*base));
    return std::any_of(draft.fields.begin(), draft.fields.end(),
                       [&](const DraftPlacedField &field) { return !known.contains(field.id); });
}

void SyncEngine::applyServerState(const DraftSnapshot &snapshot, DraftDocument &draft, bool overwrite)
{
    if (overwrite) {
        draft.name = snapshot.name;
        draft.status = snapshot.status.rawValue();
        QSet<QString> signerIDs;
        for (const DocumentSigner &signer : snapshot.signers)
            signerIDs.insert(signer.id);
        draft.parties.removeIf(
            [&](const DraftParty &party) { return !signerIDs.contains(party.serverID.value_or(QString())); });
        const QSet<QString> fieldIDs = placedFieldIDs(snapshot);
        draft.fields.removeIf([&](const DraftPlacedField &field) { return !fieldIDs.contains(field.id); });
    }

    // Server signer id to the index of its party; the earlier party wins.
    QHash<QString, qsizetype> lookup;
    for (qsizetype i = 0; i < draft.parties.size(); ++i) {
        if (draft.parties[i].serverID && !lookup.contains(*draft.parties[i].serverID))
            lookup.insert(*draft.parties[i].serverID, i);
    }
    for (qsizetype i = 0; i < snapshot.signers.size(); ++i) {
        const DocumentSigner &signer = snapshot.signers[i];
        const auto found = lookup.constFind(signer.id);
        if (found != lookup.constEnd()) {
            if (overwrite) {
                applySigner(signer, draft.parties[*found]);
                draft.parties[*found].position = i;
            }
            continue;
        }
        // An overwrite numbers the new party by the signer's place in the snapshot. A merge puts
        // it behind the local parties: positions 0 and 3 give 4, and a draft without parties gives
        // 0.
        qint64 position = i;
        if (!overwrite) {
            std::optional<qint64> highest;
            for (const DraftParty &party : draft.parties)
                highest = highest ? std::max(*highest, party.position) : party.position;
            position = highest ? *highest + 1 : 0;
        }
        DraftParty party = DraftParty::create(signer.id, position, signer.name, std::nullopt, std::nullopt,
                                              QStringLiteral("SIGNER"));
        party.documentID = draft.id;
        applySigner(signer, party);
        draft.parties.append(party);
        // Appending leaves the earlier indices valid. The new entry keeps a signer listed twice
        // from becoming two parties, and lets the fields below find this one.
        lookup.insert(signer.id, draft.parties.size() - 1);
    }

    QList<PdfBlock> blocks = snapshot.blocks;
    std::stable_sort(blocks.begin(), blocks.end(),
                     [](const PdfBlock &a, const PdfBlock &b) { return a.position < b.position; });
    if (blocks.isEmpty())
        return;
    // Fields without a block go to the one with the lowest position; first() relies on the empty
    // check above.
    for (DraftPlacedField &field : draft.fields) {
        if (!field.blockID || field.blockID->isEmpty())
            field.blockID = blocks.first().id;
    }
    // Field id to the index of the first local field with it; fields created here are entered too.
    QHash<QString, qsizetype> fieldIndex;
    for (qsizetype i = 0; i < draft.fields.size(); ++i) {
        if (!fieldIndex.contains(draft.fields[i].id))
            fieldIndex.insert(draft.fields[i].id, i);
    }
    for (const PdfBlock &block : std::as_const(blocks)) {
        for (const PlacedField &placed : block.placedFields) {
            // Stays empty for an unassigned field, or when no party is known for its signer id.
            std::optional<QUuid> partyID;
            if (placed.partyId) {
                const auto party = lookup.constFind(*placed.partyId);
                if (party != lookup.constEnd())
                    partyID = draft.parties[*party].id;
            }
            const auto local = fieldIndex.constFind(placed.id);
            if (local == fieldIndex.constEnd()) {
                DraftPlacedField created = DraftPlacedField::create(placed, block.id, partyID);
                created.documentID = draft.id;
                draft.fields.append(created);
                fieldIndex.insert(placed.id, draft.fields.size() - 1);
            } else if (overwrite) {
                DraftPlacedField &field = draft.fields[*local];
                field.setPlacedField(placed);
                field.blockID = block.id;
                field.partyID = partyID;
            }
        }
    }
}
