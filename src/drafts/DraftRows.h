// The mapping between the draft models and the store's rows: one row per draft, party and field,
// UUIDs as lower-case text, dates as milliseconds since the epoch (UTC). Lists keep their order.
#pragma once

#include "drafts/DraftModels.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace draftrows {

// The draft columns, in the order readDrafts expects them, for SELECT statements over `drafts`.
extern const QString kDraftColumns;

// Reads every row of an executed SELECT of kDraftColumns, each with its parties and fields.
QList<DraftDocument> readDrafts(const QSqlDatabase &database, QSqlQuery &selected);

// Writes the draft's row and replaces its parties and fields by its lists, inside the caller's
// transaction. A party already stored under another draft moves to this one.
void writeDraft(const QSqlDatabase &database, const DraftDocument &draft);

} // namespace draftrows
