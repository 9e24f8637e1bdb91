// An undoable change of one page's content (an annotation added, moved or removed), pushed through
// the tab's DocumentEdits. It names its page by identity, so page edits in between (which register
// no undo step) do not send it to another page; a page edit that deletes its page takes the step
// out of the history. Should it still run with its page gone, or the tab holding another document,
// undo and redo do nothing and the step leaves the history.
#pragma once

#include "document/DocumentEdits.h"

#include <QPointer>
#include <QUndoCommand>

class PageUndoCommand : public QUndoCommand {
public:
    // The step for the page at pageIndex of the tab's document now; text is the menu's name for it.
    PageUndoCommand(DocumentEdits &edits, int pageIndex, const QString &text);

    void redo() final;
    void undo() final;

    // Where the page lies now, or none.
    std::optional<int> pageIndex() const;

protected:
    // The change itself, on the page at pageIndex of document; run only while the page is there.
    // A change that finds nothing to act on marks the step obsolete: then nothing counts as changed.
    virtual void redoOn(platform::PdfDocument &document, int pageIndex) = 0;
    virtual void undoOn(platform::PdfDocument &document, int pageIndex) = 0;

private:
    // Runs change on the page when it is still there, else retires the step.
    void onPage(void (PageUndoCommand::*change)(platform::PdfDocument &, int));

    QPointer<DocumentEdits> m_edits;
    std::optional<PageRef> m_page;
};
