// Completes a text-line replacement that the tab's edits made in its own document (which marked it
// modified and moved its page revision on): the document is written to the tab's file in the
// background with the catalog patch (one write at a time per tab, in order), which clears the mark
// again only while the tab still holds exactly what was written.
#pragma once

#include "platform/pdf/PdfDocument.h"

#include <QFuture>
#include <QUrl>

class DocumentTab;

// False, and the tab untouched, when the tab no longer holds the edited document. The returned
// future ends with whether the file was written (at once false without a writable local file).
struct ContentEditorCommitResult {
    bool committed = false;
    QFuture<bool> written;
};

ContentEditorCommitResult commitLineReplacement(DocumentTab &tab, const platform::PdfDocument &edited,
                                                const QUrl &url);
