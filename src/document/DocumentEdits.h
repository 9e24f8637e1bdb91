// Every change to one tab's document goes through here: page edits (delete, move, insert, rotate,
// dropped pages), a replaced text line, and the undoable steps on the tab's undo stack. After a
// change the tab is modified, its page revision goes up (page views read the pages anew) and its
// search runs again; page edits carry a linked draft's placed fields along with their pages.
// Widgets never change a document themselves. Owned by the tab; GUI thread only.
#pragma once

#include "document/PdfOpenQueue.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/drawing/PdfAnnotation.h"

#include <QList>
#include <QObject>
#include <QSizeF>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

class DocumentTab;
class PdfReadBatches;
class PageUndoCommand;
class QUndoStack;
struct NewAnnotation;
class SyncEngine;
struct PDFTextLine;

// A page by identity: the document it lies in and its object there. Page edits move a page or
// take it away, but never give its identity to another page.
struct PageRef {
    quint64 document = 0;
    int object = 0;
    bool operator==(const PageRef &) const = default;
};

class DocumentEdits : public QObject {
    Q_OBJECT

public:
    // Tells the user that the draft's placed fields could not follow a page edit, and why.
    using DraftEditFailureReporter = std::function<void(const QString &reason)>;

    explicit DocumentEdits(DocumentTab &tab);

    // While a writer holds the tab's document, or the file's objects are being checked, every
    // change below is refused (false, none, 0, a dropped step; replaceLine throws) without waiting
    // for it: the callers' controls are off then, and this keeps the GUI thread from waiting when
    // one is not.
    bool refusesWhileWritten() const;
    // A change the user already committed (an editor closed with it): made at once, or, while
    // the document is written or checked, once that ends, in the order given. It runs in any
    // case, so it checks the lock itself (isTabLocked) where that matters (a check may end in the
    // lock of a damaged file).
    void whenWritten(std::function<void(DocumentEdits &)> edit);
    // The tab's own lock (signed, uploaded, damaged), not a write.
    bool isTabLocked() const;

    // Page edits. sync may be null: then no placed field follows. When a draft's field moved, a
    // sync of the draft is scheduled. None checks the tab's lock (the callers refuse first), none
    // registers an undo step. Each answers whether the pages changed;
    // an index outside the document changes nothing.
    bool deletePage(SyncEngine *sync, int index);
    // The page at from ends up at index to (an index of the document after taking it out).
    bool movePage(SyncEngine *sync, int from, int to);
    // Adds degrees (a multiple of 90) to the page's rotation.
    bool rotatePage(SyncEngine *sync, int index, int degrees);
    // A copy of source's page sourceIndex put at at (0 … page count); source may be the tab's
    // own document. The copy is another page: fields of the original stay with the original.
    bool insertPageCopy(SyncEngine *sync, int at, const platform::PdfDocument &source, int sourceIndex);
    // Appends the pages of the dropped files whose name ends in ".pdf" (any case), file after
    // file, each in its own order; a file that does not open (a locked one asks for no password)
    // or a page that cannot be copied adds nothing. The files are read and parsed in the file
    // pool; once all are read their pages go, as one page edit, to the end of the document as it
    // is then (after a write running then ends; not at all when the tab was locked meanwhile), and
    // droppedPDFsAppended tells how many. Drops are appended in the order they were made. Answers
    // whether the drop is taken: false, with nothing read, when no name ends in ".pdf" or while the
    // document is written.
    bool appendDroppedPDFs(SyncEngine *sync, const QList<QUrl> &urls);
    // Whether dropped files are still being read.
    bool isReadingDroppedPDFs() const;
    // Replaces how dropped files are read; for tests.
    void setDroppedPDFReader(PdfOpenQueue::Reader reader);
    // The page overview's edits, each one edit of the page tree however many pages it touches.
    // The pages become the page objects order (PdfDocument::setPageOrder); false, with nothing
    // changed, when order is not a list of distinct page objects of the document. The same
    // order again still counts as an edit.
    bool arrangePages(SyncEngine *sync, const std::vector<int> &order);
    // Copies of source's pages sourceIndices inserted as one run from at; false when an index is
    // outside either document or the list is empty.
    bool insertPageCopies(SyncEngine *sync, int at, const platform::PdfDocument &source,
                          const std::vector<int> &sourceIndices);
    // A new empty page of size points at at.
    bool insertBlankPage(SyncEngine *sync, int at, const QSizeF &size);
    // Adds degrees (a multiple of 90) to the rotation of every page at indices; indices outside
    // the document are skipped. Counts as an edit even when none was inside.
    bool rotatePages(SyncEngine *sync, const QList<int> &indices, int degrees);
    // Any other change of the page structure: edit gets the tab's document and answers whether
    // it changed anything. A PdfError thrown by edit leaves what it did and counts as a change.
    bool applyPageEdit(SyncEngine *sync, const std::function<bool(platform::PdfDocument &)> &edit);

    // Replaces one line of text on the page at pageIndex, drawn into the tab's document itself
    // (page handles and undo steps stay valid); registers no undo step. Throws CorePDFError for an
    // index outside the document or when the engine fails, and then the document is as it was.
    void replaceLine(int pageIndex, const PDFTextLine &line, const QString &newText);

    // Annotations; none checks the tab's lock (the callers refuse first). An annotation that is no
    // longer there, or one of another document, changes nothing.
    // Makes the annotation on the page at pageIndex and answers it; none for a page outside the
    // document or when the page cannot take it. undoable puts one step on the undo stack: its undo
    // takes the annotation away (when it is still there), its redo brings it back.
    std::optional<platform::PdfAnnotation> addAnnotation(int pageIndex, const NewAnnotation &annotation,
                                                         bool undoable);
    bool removeAnnotation(const platform::PdfAnnotation &annotation);
    // Moves or resizes the annotation to rect (page space). Own kinds are drawn anew, shapes and
    // markup too when resized; anything else keeps its appearance stream, stretched onto rect.
    bool setAnnotationRect(const platform::PdfAnnotation &annotation, const QRectF &rect);
    // Any other change of the annotation's entries (style, text); its appearance follows.
    bool changeAnnotation(const platform::PdfAnnotation &annotation,
                          const std::function<void(platform::PdfAnnotation &)> &change);

    // The identity of the page at index of the tab's document; none for an index outside it.
    std::optional<PageRef> pageAt(int index) const;
    // Where the page is now in the tab's document; none when it was deleted or the tab holds
    // another document.
    std::optional<int> indexOf(const PageRef &page) const;

    // Runs the step and puts it on the tab's undo stack (a step that found nothing to do is
    // dropped, and so is every step while the document is written). The stack owns it; a page
    // edit that deletes its page drops it from the history (and so deletes it).
    void push(PageUndoCommand *command);
    // Undo and redo of the tab's history, refused while the document is written. A step that finds
    // nothing left to act on (its annotation deleted since) leaves the history and the next one
    // runs, so each call changes the document when any step can.
    void undo();
    void redo();

    void setDraftEditFailureReporter(DraftEditFailureReporter reporter)
    {
        m_failureReporter = std::move(reporter);
    }

signals:
    // A page edit moved or deleted placed fields of the draft, and the store holds them now; the
    // sync engine decides whether and when the draft goes to the service.
    void draftFieldsChanged(const QUuid &draftID);
    // The pages of one drop were appended; count is 0 when none could be (or the tab was locked).
    void droppedPDFsAppended(int count);

private:
    friend class PageUndoCommand;

    // Whether the annotation is there, in the tab's document.
    bool holds(const platform::PdfAnnotation &annotation) const;

    // Modified, page revision, search: after every change of the document's content.
    void contentChanged();
    // Takes the steps whose page is no longer in the document out of the undo history, done and
    // undone alike, keeping the others in their order and state without running them.
    void dropStepsOfDeletedPages();
    // Undoes or redoes until a step acts or none is left.
    void moveInHistory(bool (QUndoStack::*can)() const, void (QUndoStack::*run)());

    void runWaitingEdits();
    // Appends the pages of the files read for a drop; answers how many.
    int appendPagesOf(SyncEngine *sync, const QList<QUrl> &urls, const QList<PdfOpenResult> &reads);

    DocumentTab &m_tab;
    DraftEditFailureReporter m_failureReporter;
    std::vector<std::function<void(DocumentEdits &)>> m_waiting; // for the write to end
    PdfReadBatches *m_droppedReads;
};
