#include "document/SourceDraftLookup.h"

#include "drafts/DraftRepository.h"
#include "drafts/DraftStoreError.h"

std::optional<AppState::SourceDraft> sourceDraft(const DraftRepository &repository, const QUrl &url)
{
    std::optional<DraftDocument> draft;
    try {
        draft = repository.latestDraft(DraftRepository::standardizedPath(url));
    } catch (const DraftStoreError &) {
        return std::nullopt;
    }
    if (!draft)
        return std::nullopt;
    const std::optional<QUrl> file = repository.fileURL(*draft);
    if (!file)
        return std::nullopt;
    return AppState::SourceDraft{draft->id, *file, draft->name};
}
