#include "document/FailedDrafts.h"

#include "drafts/DraftRepository.h"
#include "drafts/SyncEngine.h"
#include "platform/pdf/PdfDocument.h"

#include <QFileInfo>

#include <exception>

namespace {

// No regular file at the path (only one is opened: a FIFO put there would never answer), or one
// that takes a password to read.
bool isMissingOrLocked(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return true;
    try {
        return platform::PdfDocument::fromFile(path).isPasswordProtected();
    } catch (const platform::PdfError &) {
        // Damaged, or locked for certificates: no tab opens it, so it never shows in place of the
        // file, and it is not a try of this kind.
        return false;
    }
}

} // namespace

bool isFailedDraft(const DraftDocument &draft, const DraftRepository &repository)
{
    if (draft.serverID || !draft.parties.isEmpty() || !draft.fields.isEmpty())
        return false;
    const std::optional<QUrl> copy = repository.fileURL(draft);
    return !copy || isMissingOrLocked(copy->toLocalFile());
}

int removeFailedDrafts(SyncEngine &engine)
{
    QList<DraftDocument> drafts;
    try {
        drafts = engine.repository().allDrafts();
    } catch (const std::exception &) {
        return 0;
    }
    // Read on this thread: only drafts without a party get this far, which a failed try alone
    // leaves, and their copies lie in the folder the store itself was just read from.
    int removed = 0;
    for (const DraftDocument &draft : drafts) {
        if (!isFailedDraft(draft, engine.repository()))
            continue;
        try {
            engine.removeDraft(draft.id);
            ++removed;
        } catch (const std::exception &) {
        }
    }
    return removed;
}
