// Completes a text-line replacement that the tab's edits made in its own document (which marked it
// modified and moved its page revision on): the document is written to the tab's file in the
// background with the catalog patch (one write at a time per tab, in order), which clears the mark
// again only while the tab still holds exactly what was written.
#pragma once

#include "document/DocumentFileWrite.h"
#include "platform/pdf/PdfDocument.h"

#include <QFuture>
#include <QString>
#include <QUrl>

#include <optional>

class DocumentTab;

// False, and the tab untouched, when the tab no longer holds the edited document. The returned
// future ends with how the write went (at once failed without a writable local file).
struct ContentEditorCommitResult {
    bool committed = false;
    QFuture<DocumentFileWrite> written;
};

ContentEditorCommitResult commitLineReplacement(DocumentTab &tab, const platform::PdfDocument &edited,
                                                const QUrl &url);

// What the user reads of a write to url that did not happen, in the save's own words ("”a.pdf”
// kunde inte sparas." and why, or that another program changed the file); none once written.
std::optional<QString> commitFailureText(const DocumentFileWrite &write, const QUrl &url);
