// The rows of draft_fields: one per placed field, in the order they were stored, each with a row
// id of its own (a field's id need not be unique). Every function runs inside the caller's
// transaction and throws DraftStoreError when the store fails.
#pragma once

#include "drafts/DraftModels.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QUuid>

#include <functional>
#include <optional>

namespace fieldrows {

struct StoredField {
    qint64 rowID = 0;
    DraftPlacedField field;
};

// The fields of one draft, in store order, each with its documentID set.
QList<StoredField> ofDraft(const QSqlDatabase &database, const QUuid &draftID);

// The fields of every draft, by draft, in store order.
QHash<QUuid, QList<DraftPlacedField>> all(const QSqlDatabase &database);

// Answers the new row's id.
qint64 insert(const QSqlDatabase &database, const QUuid &draftID, const DraftPlacedField &field);

// Writes the field's block, page, party and wire form into the row; its id and draft stay.
void update(const QSqlDatabase &database, qint64 rowID, const DraftPlacedField &field);

void remove(const QSqlDatabase &database, const QList<qint64> &rowIDs);

// The row of the draft's first field with the id, or none.
std::optional<qint64> firstWithID(const QSqlDatabase &database, const QUuid &draftID, const QString &fieldID);

// Removes every field of the draft with the id; false when none has it.
bool removeWithID(const QSqlDatabase &database, const QUuid &draftID, const QString &fieldID);

// Removes every field of the draft placed for the party.
void removeOfParty(const QSqlDatabase &database, const QUuid &draftID, const QUuid &partyID);

// Removes the draft's fields that pass the test; false when none does.
bool removeWhere(const QSqlDatabase &database, const QUuid &draftID,
                 const std::function<bool(const DraftPlacedField &)> &test);

} // namespace fieldrows
