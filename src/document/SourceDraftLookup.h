// Which local draft a file opens as.
#pragma once

#include "document/AppState.h"

#include <QUrl>

#include <optional>

class DraftRepository;

// Of the drafts made from the file's path, the one edited last, with its PDF copy; none when
// there is none, it has no copy or the store cannot be read.
std::optional<AppState::SourceDraft> sourceDraft(const DraftRepository &repository, const QUrl &url);
