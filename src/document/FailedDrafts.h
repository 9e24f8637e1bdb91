// Drafts that a failed try to make one left behind: never on the service, without parties or
// fields, and with a PDF copy that is missing or locked with a password. They hold nothing of the
// user's, and opening their source would show such a copy in place of the file.
#pragma once

class DraftRepository;
class SyncEngine;
struct DraftDocument;

// Whether the draft is one of them; its copy is read only when the rest holds.
bool isFailedDraft(const DraftDocument &draft, const DraftRepository &repository);

// Removes each of them with its copy and sync record, at the start, before any tab may open one;
// answers how many went. A store that cannot be read removes nothing, and a draft that cannot be
// removed stays for the next start.
int removeFailedDrafts(SyncEngine &engine);
