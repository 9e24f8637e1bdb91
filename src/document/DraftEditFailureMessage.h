// Tells the user that a page edit went through but the draft's placed fields could not follow
// their pages: a box over the document window that nothing waits for.
#pragma once

#include <QString>

void showDraftEditFailure(const QString &reason);
