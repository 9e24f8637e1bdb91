// The rows of draft_parties: one per party, in the order they were stored. Every function runs
// inside the caller's transaction and throws DraftStoreError when the store fails.
#pragma once

#include "drafts/DraftModels.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QUuid>

#include <optional>

namespace partyrows {

// The parties of one draft, in store order, each with its documentID set.
QList<DraftParty> ofDraft(const QSqlDatabase &database, const QUuid &draftID);

// The parties of every draft, by draft, in store order.
QHash<QUuid, QList<DraftParty>> all(const QSqlDatabase &database);

// The party with the id and the draft that holds it, or none.
std::optional<DraftParty> byID(const QSqlDatabase &database, const QUuid &partyID);

void insert(const QSqlDatabase &database, const QUuid &draftID, const DraftParty &party);

// Writes every column of the party's row except its id and draft.
void update(const QSqlDatabase &database, const DraftParty &party);

void remove(const QSqlDatabase &database, const QUuid &partyID);

} // namespace partyrows
