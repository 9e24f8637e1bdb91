#include "document/DocumentEdits.h"

#include "annotations/AnnotationAppearance.h"
#include "annotations/AnnotationFactory.h"
#include "document/AnnotationCreation.h"
#include "document/DocumentTab.h"
#include "document/DraftEditFailureMessage.h"
#include "document/HeldUndoStep.h"
#include "document/PageUndoCommand.h"
#include "document/PdfFileOpening.h"
#include "document/PdfReadBatches.h"
#include "drafts/DraftRepository.h"
#include "drafts/DraftStoreError.h"
#include "drafts/SyncEngine.h"
#include "pdf/CorePDFEngine.h"
#include "pdf/CorePDFError.h"
#include "platform/pdf/PdfPage.h"

#include <QFileInfo>
#include <QPointer>
#include <QUndoStack>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

QList<DraftPage> pagesOf(const platform::PdfDocument &document)
{
    QList<DraftPage> pages;
    const int count = document.pageCount();
    for (int index = 0; index < count; ++index) {
        try {
            const platform::PdfPage page = document.page(index);
            pages.append({page.objectNumber(), page.rotation()});
        } catch (const platform::PdfError &) {
        }
    }
    return pages;
}

// The rotation brought into 0 … 359 by the page itself.
void turnPage(platform::PdfDocument &document, int index, int degrees)
{
    platform::PdfPage page = document.page(index);
    page.setRotation(page.rotation() + degrees);
}

} // namespace

DocumentEdits::DocumentEdits(DocumentTab &tab)
    : QObject(&tab), m_tab(tab), m_droppedReads(new PdfReadBatches(this))
{
    connect(&tab, &DocumentTab::writingDocumentChanged, this, &DocumentEdits::runWaitingEdits);
    connect(&tab, &DocumentTab::fileCheckChanged, this, &DocumentEdits::runWaitingEdits);
}

bool DocumentEdits::refusesWhileWritten() const
{
    return m_tab.isWritingDocument() || m_tab.isCheckingFile();
}

bool DocumentEdits::isTabLocked() const
{
    return m_tab.lockReason().has_value();
}

void DocumentEdits::whenWritten(std::function<void(DocumentEdits &)> edit)
{
    m_waiting.push_back(std::move(edit));
    runWaitingEdits();
}

void DocumentEdits::runWaitingEdits()
{
    while (!m_waiting.empty() && !refusesWhileWritten()) {
        const std::function<void(DocumentEdits &)> edit = std::move(m_waiting.front());
        m_waiting.erase(m_waiting.begin());
        edit(*this);
    }
}

bool DocumentEdits::applyPageEdit(SyncEngine *sync, const std::function<bool(platform::PdfDocument &)> &edit)
{
    if (refusesWhileWritten())
        return false;
    // The pages are read for the fields only: a long document without a draft costs nothing more.
    const std::optional<DraftDocument> draft = sync ? m_tab.draft() : std::nullopt;
    const QList<DraftPage> before = draft ? pagesOf(m_tab.document()) : QList<DraftPage>();
    platform::PdfDocument document = m_tab.document();
    bool changed = true;
    try {
        changed = edit(document);
    } catch (const platform::PdfError &) {
        // What the edit did before it failed stands; the views and the fields must follow it.
    }
    if (!changed)
        return false;
    contentChanged();
    // Page edits have no undo of their own; what was done on a page that went goes with it, so
    // the next undo acts on a page still there.
    dropStepsOfDeletedPages();
    if (!draft)
        return true;
    try {
        // The repository reads the stored fields itself; the tab's copy follows its change signal.
        if (sync->repository().replaceFields(draft->id, before, pagesOf(document))) {
            emit draftFieldsChanged(draft->id);
            sync->scheduleSync(draft->id);
        }
    } catch (const DraftStoreError &error) {
        // The edit stands and the fields keep their stored pages, which the user must know.
        (m_failureReporter ? m_failureReporter : showDraftEditFailure)(error.description());
    }
    return true;
}

bool DocumentEdits::deletePage(SyncEngine *sync, int index)
{
    return applyPageEdit(sync, [index](platform::PdfDocument &document) {
        if (index < 0 || index >= document.pageCount())
            return false;
        document.removePage(index);
        return true;
    });
}

bool DocumentEdits::movePage(SyncEngine *sync, int from, int to)
{
    return applyPageEdit(sync, [from, to](platform::PdfDocument &document) {
        const int count = document.pageCount();
        if (from == to || from < 0 || from >= count || to < 0 || to >= count)
            return false;
        // The same page object comes back: one edit of the page tree, however far it goes.
        document.movePage(from, to);
        return true;
    });
}

bool DocumentEdits::rotatePage(SyncEngine *sync, int index, int degrees)
{
    return applyPageEdit(sync, [index, degrees](platform::PdfDocument &document) {
        if (index < 0 || index >= document.pageCount() || degrees % 90 != 0)
            return false;
        turnPage(document, index, degrees);
        return true;
    });
}

bool DocumentEdits::insertPageCopy(SyncEngine *sync, int at, const platform::PdfDocument &source,
                                   int sourceIndex)
{
    return applyPageEdit(sync, [&](platform::PdfDocument &document) {
        if (at < 0 || at > document.pageCount() || sourceIndex < 0 || sourceIndex >= source.pageCount())
            return false;
        document.insertPageCopy(at, source, sourceIndex);
        return true;
    });
}

bool DocumentEdits::arrangePages(SyncEngine *sync, const std::vector<int> &order)
{
    return applyPageEdit(sync, [&](platform::PdfDocument &document) {
        try {
            document.setPageOrder(order);
        } catch (const platform::PdfError &) {
            // Refused before anything changed: a list that is no page order of this document.
            return false;
        }
        return true;
    });
}

bool DocumentEdits::insertPageCopies(SyncEngine *sync, int at, const platform::PdfDocument &source,
                                     const std::vector<int> &sourceIndices)
{
    return applyPageEdit(sync, [&](platform::PdfDocument &document) {
        const int sourceCount = source.pageCount();
        if (sourceIndices.empty() || at < 0 || at > document.pageCount() ||
            std::any_of(sourceIndices.begin(), sourceIndices.end(),
                        [sourceCount](int i) { return i < 0 || i >= sourceCount; }))
            return false;
        document.insertPageCopies(at, source, sourceIndices);
        return true;
    });
}

bool DocumentEdits::insertBlankPage(SyncEngine *sync, int at, const QSizeF &size)
{
    return applyPageEdit(sync, [&](platform::PdfDocument &document) {
        if (at < 0 || at > document.pageCount() || !(size.width() > 0 && size.height() > 0))
            return false;
        document.insertBlankPage(at, size);
        return true;
    });
}

bool DocumentEdits::rotatePages(SyncEngine *sync, const QList<int> &indices, int degrees)
{
    return applyPageEdit(sync, [&](platform::PdfDocument &document) {
        if (degrees % 90 != 0)
            return false;
        const int count = document.pageCount();
        for (int index : indices) {
            if (index >= 0 && index < count)
                turnPage(document, index, degrees);
        }
        return true;
    });
}

bool DocumentEdits::appendDroppedPDFs(SyncEngine *sync, const QList<QUrl> &urls)
{
    if (refusesWhileWritten())
        return false;
    QList<QUrl> pdfs;
    for (const QUrl &url : urls) {
        if (url.isLocalFile() && QFileInfo(url.toLocalFile()).suffix().toLower() == QLatin1String("pdf"))
            pdfs.append(url);
    }
    if (pdfs.isEmpty())
        return false;
    // Read as the window reads files: only a regular file, once, and never on this thread.
    m_droppedReads->read(pdfs, [this, pdfs, engine = QPointer<SyncEngine>(sync)](QList<PdfOpenResult> reads) {
        // The drop was made: a write running now delays it, a lock that came meanwhile drops it.
        whenWritten([pdfs, engine, reads = std::move(reads)](DocumentEdits &edits) {
            const int count = edits.isTabLocked() ? 0 : edits.appendPagesOf(engine.data(), pdfs, reads);
            emit edits.droppedPDFsAppended(count);
        });
    });
    return true;
}

bool DocumentEdits::isReadingDroppedPDFs() const
{
    return m_droppedReads->isReading();
}

void DocumentEdits::setDroppedPDFReader(PdfOpenQueue::Reader reader)
{
    m_droppedReads->setReader(std::move(reader));
}

int DocumentEdits::appendPagesOf(SyncEngine *sync, const QList<QUrl> &urls, const QList<PdfOpenResult> &reads)
{
    int count = 0;
    applyPageEdit(sync, [&](platform::PdfDocument &document) {
        for (qsizetype file = 0; file < reads.size() && file < urls.size(); ++file) {
            // A locked file shows no page without its password, and a drop asks for none.
            const PdfOpenResult opened = unlockPdfFile(reads.at(file), urls.at(file), {});
            const auto *source = std::get_if<OpenedPdfFile>(&opened);
            if (!source)
                continue;
            const int pages = source->document.pageCount();
            for (int i = 0; i < pages; ++i) {
                try {
                    document.insertPageCopy(document.pageCount(), source->document, i);
                    ++count;
                } catch (const platform::PdfError &) {
                    // the page is skipped; the others still come
                }
            }
        }
        return count > 0;
    });
    return count;
}

void DocumentEdits::replaceLine(int pageIndex, const PDFTextLine &line, const QString &newText)
{
    if (refusesWhileWritten())
        throw CorePDFError::textReplaceFailed(QStringLiteral("the document is being saved"));
    platform::PdfDocument document = m_tab.document();
    CorePDFDocument::drawInPlace(document, pageIndex, CorePDFDocument::lineReplacement(line, newText));
    // A change of one page's content: no page moves and no field follows, but the page is drawn
    // and searched anew.
    contentChanged();
}

std::optional<platform::PdfAnnotation>
DocumentEdits::addAnnotation(int pageIndex, const NewAnnotation &annotation, bool undoable)
{
    std::optional<platform::PdfAnnotation> made;
    if (refusesWhileWritten())
        return std::nullopt;
    if (undoable) {
        push(new AnnotationCreation(*this, pageIndex, annotation, made));
        return made;
    }
    const platform::PdfDocument &document = m_tab.document();
    if (pageIndex < 0 || pageIndex >= document.pageCount())
        return std::nullopt;
    try {
        made = AnnotationFactory::make(document.page(pageIndex), annotation);
    } catch (const platform::PdfError &) {
        return std::nullopt;
    }
    contentChanged();
    return made;
}

bool DocumentEdits::holds(const platform::PdfAnnotation &annotation) const
{
    return annotation.isIn(m_tab.document()) && annotation.isValid();
}

bool DocumentEdits::removeAnnotation(const platform::PdfAnnotation &annotation)
{
    if (refusesWhileWritten() || !holds(annotation))
        return false;
    platform::PdfAnnotation(annotation).remove();
    contentChanged();
    return true;
}

bool DocumentEdits::setAnnotationRect(const platform::PdfAnnotation &annotation, const QRectF &rect)
{
    if (refusesWhileWritten() || !holds(annotation))
        return false;
    platform::PdfAnnotation target = annotation;
    const QRectF before = target.rect();
    const QRectF after = rect.normalized();
    const bool resized =
        std::abs(before.width() - after.width()) > 1e-3 || std::abs(before.height() - after.height()) > 1e-3;
    try {
        target.setRect(after);
        AnnotationAppearance::refresh(target, resized);
    } catch (const platform::PdfError &) {
        // What was done stands; the views must show it.
    }
    contentChanged();
    return true;
}

bool DocumentEdits::changeAnnotation(const platform::PdfAnnotation &annotation,
                                     const std::function<void(platform::PdfAnnotation &)> &change)
{
    if (refusesWhileWritten() || !holds(annotation))
        return false;
    platform::PdfAnnotation target = annotation;
    try {
        change(target);
        AnnotationAppearance::refresh(target, true);
    } catch (const platform::PdfError &) {
        // What was done stands; the views must show it.
    }
    contentChanged();
    return true;
}

std::optional<PageRef> DocumentEdits::pageAt(int index) const
{
    const platform::PdfDocument &document = m_tab.document();
    if (index < 0 || index >= document.pageCount())
        return std::nullopt;
    return PageRef{document.id(), document.pageObjectNumber(index)};
}

std::optional<int> DocumentEdits::indexOf(const PageRef &page) const
{
    const platform::PdfDocument &document = m_tab.document();
    if (document.id() != page.document)
        return std::nullopt;
    const std::vector<int> objects = document.pageObjectNumbers();
    const auto found = std::find(objects.begin(), objects.end(), page.object);
    if (found == objects.end())
        return std::nullopt;
    return int(found - objects.begin());
}

void DocumentEdits::push(PageUndoCommand *command)
{
    std::shared_ptr<PageUndoCommand> step(command);
    if (refusesWhileWritten())
        return;
    m_tab.undoStack().push(new HeldUndoStep(std::move(step)));
}

void DocumentEdits::undo()
{
    moveInHistory(&QUndoStack::canUndo, &QUndoStack::undo);
}

void DocumentEdits::redo()
{
    moveInHistory(&QUndoStack::canRedo, &QUndoStack::redo);
}

void DocumentEdits::moveInHistory(bool (QUndoStack::*can)() const, void (QUndoStack::*run)())
{
    QUndoStack &stack = m_tab.undoStack();
    // A step that acted on nothing took itself off the stack; the call goes on to the next.
    while (!refusesWhileWritten() && (stack.*can)()) {
        const int count = stack.count();
        (stack.*run)();
        if (stack.count() == count)
            return;
    }
}

void DocumentEdits::dropStepsOfDeletedPages()
{
    QUndoStack &stack = m_tab.undoStack();
    struct Kept {
        std::shared_ptr<PageUndoCommand> step;
        bool done;
    };
    std::vector<Kept> kept;
    bool dropped = false;
    for (int i = 0; i < stack.count(); ++i) {
        const auto *held = dynamic_cast<const HeldUndoStep *>(stack.command(i));
        if (!held)
            return; // not a history this layer wrote: left as it is
        if (held->step()->pageIndex())
            kept.push_back({held->step(), i < stack.index()});
        else
            dropped = true;
    }
    if (!dropped)
        return;
    // The stack takes nothing out of its middle: it is written anew, each kept step in an entry
    // of its own that moves the index without running it.
    stack.clear();
    std::vector<HeldUndoStep *> undone;
    for (const Kept &entry : kept) {
        auto *held = new HeldUndoStep(entry.step);
        held->skipNextRun();
        stack.push(held);
        if (!entry.done)
            undone.push_back(held);
    }
    for (auto it = undone.rbegin(); it != undone.rend(); ++it) {
        (*it)->skipNextRun();
        stack.undo();
    }
}

void DocumentEdits::contentChanged()
{
    m_tab.setModified(true);
    m_tab.notePagesChanged();
}
