// Places the suggested fields of a whole contract in one go, and removes exactly those again:
// the suggester finds the blocks, the signer assignment picks each block's signer, and every
// assigned block that lies clear of the fields already on its page becomes a field of the tab's
// draft, stored and followed by one scheduled sync.
#pragma once

#include <QStringList>

#include <qcoro/qcorotask.h>

class DocumentTab;
class LanguageModel;
class SyncEngine;

namespace FieldSuggestions {

// The ids of the fields stored, in block order; empty when nothing was placed. The page text is
// read off the GUI thread; after the model answered, the tab, its draft, the draft's editability
// and each signer are checked again before anything is written. model may be null (none).
QCoro::Task<QStringList> placeSuggestedFields(DocumentTab &tab, SyncEngine &sync, LanguageModel *model);

// Removes the fields with these ids from the tab's draft while it may be edited, and schedules a
// sync (also for an empty list). An id whose field is gone changes nothing.
void removeSuggestedFields(const QStringList &ids, DocumentTab &tab, SyncEngine &sync);

} // namespace FieldSuggestions
