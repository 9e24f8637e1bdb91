// Puts the bytes of a text-line replacement into a tab: the new document, the tab marked modified,
// and the same bytes written to the tab's file in the background (one write at a time per tab, in
// order), which clears the mark again only while the tab still holds exactly what was written.
#pragma once

#include <QByteArray>
#include <QFuture>
#include <QUrl>

class DocumentTab;

// False, and the tab untouched, when the bytes do not open as a PDF. The returned future ends with
// whether the file was written (at once false without a writable local file).
struct ContentEditorCommitResult {
    bool committed = false;
    QFuture<bool> written;
};

ContentEditorCommitResult commitLineReplacement(DocumentTab &tab, const QByteArray &bytes, const QUrl &url);
