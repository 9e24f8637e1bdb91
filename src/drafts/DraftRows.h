// The rows of the drafts table and the whole-draft insert. Every function runs inside the
// caller's transaction and throws DraftStoreError when the store fails.
#pragma once

#include "drafts/DraftModels.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <optional>

namespace draftrows {

// The draft columns, in the order the readers expect them, for SELECT statements over `drafts`.
extern const QString kDraftColumns;

// Every row of an executed SELECT of kDraftColumns, without parties and fields.
QList<DraftDocument> readDraftRows(QSqlQuery &selected);

// Every row of an executed SELECT of kDraftColumns, each with its parties and fields.
QList<DraftDocument> readDrafts(const QSqlDatabase &database, QSqlQuery &selected);

// Stores a new draft with its parties and fields; a draft, party or field row already stored
// under one of its ids makes it fail.
void insertDraft(const QSqlDatabase &database, const DraftDocument &draft);

// Whether a draft with the id is stored.
bool exists(const QSqlDatabase &database, const QUuid &draftID);

// Sets the draft's edit time; false when there is no such draft.
bool touch(const QSqlDatabase &database, const QUuid &draftID, const QDateTime &updatedAt);

// Sets the draft's service id and edit time; false when there is no such draft.
bool setServerID(const QSqlDatabase &database, const QUuid &draftID, const QString &serverID,
                 const QDateTime &updatedAt);

// Removes the draft's row, and with it its parties and fields; false when there is no such draft.
bool remove(const QSqlDatabase &database, const QUuid &draftID);

// Writes the draft's own columns (service id, name, status, edit time, base snapshot); its id,
// external id, file and source stay. False when there is no such draft.
bool updateDraft(const QSqlDatabase &database, const DraftDocument &draft);

} // namespace draftrows
