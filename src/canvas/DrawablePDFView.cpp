/*
 * Turns editor results and dropped images into annotations on the shown document. An opener
 * records the page and point, then calls a hook with an anchor rectangle; the matching commit
 * method later builds the change from that record and passes it to commitEdit, which queues it
 * with the edits until no write is running. A drop takes its own path: image data is added
 * directly, while a file is read on a pool thread and comes back through a future watcher. Queued
 * work must not rely on this view still being there.
 */
#include "canvas/DrawablePDFView.h"

#include "annotations/NewAnnotation.h"
#include "canvas/AnnotationResizeOverlay.h"
#include "canvas/PopoverPlacement.h"
#include "document/DocumentEdits.h"
#include "document/FieldGeometry.h"
#include "document/FileThreadPool.h"
#include "document/SystemColor.h"
#include "platform/pdf/PdfBox.h"
#include "platform/pdf/mu/PdfError.h"

#include <QDropEvent>
#include <QFutureWatcher>
#include <QMimeData>
#include <QMimeDatabase>
#include <QtConcurrent/QtConcurrentRun>

DrawablePDFView::DrawablePDFView(QWidget *parent) : platform::PdfView(parent)
{
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
}

bool DrawablePDFView::canAnnotate() const
{
    // A missing edits hook, or one that gives null, refuses; a missing isLocked hook counts as
    // unlocked.
    return host.edits && host.edits() && !(host.isLocked && host.isLocked());
}

void DrawablePDFView::closePopover(QPointer<QWidget> &popover)
{
    if (popover)
        popover->close();
    // A widget with WA_DeleteOnClose is deleted later, not inside close(), so the QPointer would
    // go on naming the closed popover if it were not emptied here.
    popover = nullptr;
}

QRectF DrawablePDFView::anchorOf(const std::optional<platform::PdfAnnotation> &annotation, int pageIndex,
                                  QPointF viewPoint) const
{
    if (annotation && pageIndex >= 0) {
        try {
            // QRectF calls a rectangle of negative width or height empty, so a frame flipped by
            // the conversion is normalized before isEmpty() is asked.
            const QRectF frame = convertToView(annotation->rect(), pageIndex).normalized();
            // Clear of the selection frame and its handles too, framed or not.
            if (!frame.isEmpty())
                return AnnotationResizeOverlay::drawnAround(frame);
        } catch (const platform::PdfError &) {
            // A page MuPDF cannot read: the click stands for the frame.
        }
    }
    return pointAnchor(viewPoint);
}

void DrawablePDFView::showCommentPopover(const std::optional<platform::PdfAnnotation> &existing,
                                         bool viewOnly, QPointF viewPoint)
{
    const int page = pageAt(viewPoint, true);
    if (page >= 0) {
        pendingPage = page;
        pendingPagePoint = convertToPage(viewPoint, page);
    }
    if (editors.showComment)
        editors.showComment(existing, viewOnly, anchorOf(existing, page, viewPoint));
}

void DrawablePDFView::showTextBoxEditor(const platform::PdfAnnotation &textBox, int pageIndex)
{
    // No click is known here, so a box without a usable frame anchors its editor at view point (0,
    // 0).
    if (editors.showTextBoxEditor)
        editors.showTextBoxEditor(textBox, anchorOf(textBox, pageIndex, {}));
}

void DrawablePDFView::showSignaturePanel(int pageIndex, QPointF pagePoint, QPointF viewPoint)
{
    sigPage = pageIndex;
    sigPagePoint = pagePoint;
    if (editors.showSignaturePanel)
        editors.showSignaturePanel(std::nullopt, QString(), pointAnchor(viewPoint));
}

void DrawablePDFView::reopenSignaturePanel(const platform::PdfAnnotation &signature, int pageIndex,
                                           QPointF pagePoint, QPointF viewPoint)
{
    sigPage = pageIndex;
    sigPagePoint = pagePoint;
    QString name;
    // A name that cannot be read leaves the field blank, and the panel opens all the same.
    try {
        name = signature.contents();
    } catch (const platform::PdfError &) {
    }
    if (editors.showSignaturePanel)
        editors.showSignaturePanel(signature, name, anchorOf(signature, pageIndex, viewPoint));
}

// The change is packed into a callable because it may run after the caller has returned and this
// view is gone. Callers therefore capture texts, pages and annotations by value and reach the view
// only through the argument, which they must check for null. True means that the change was handed
// over, not that it was made.
bool DrawablePDFView::commitEdit(std::function<void(DocumentEdits &, DrawablePDFView *)> edit)
{
    DocumentEdits *edits = host.editsForCommit ? host.editsForCommit() : nullptr;
    if (!edits)
        return false;
    // The view may be gone, or show another tab, by the time a write ends.
    edits->whenWritten([view = QPointer<DrawablePDFView>(this),
                        edit = std::move(edit)](DocumentEdits &target) {
        // A lock that came meanwhile (an upload) still keeps the document as it is.
        if (target.isTabLocked())
            return;
        // The view is passed only while its host still gives these same edits. If tab A's write
        // ends while tab B is shown, A still gets the change, but edit receives null and B's view
        // announces nothing.
        edit(target, view && view->host.editsForCommit && view->host.editsForCommit() == &target ? view.data()
                                                                                                 : nullptr);
    });
    return true;
}

void DrawablePDFView::announceCommitted(DrawablePDFView *view)
{
    if (!view)
        return;
    if (view->host.annotationAdded)
        view->host.annotationAdded();
    if (view->host.placementDone)
        view->host.placementDone();
}

void DrawablePDFView::commitComment(const QString &text,
                                    const std::optional<platform::PdfAnnotation> &existing)
{
    if (!pendingPage || text.isEmpty())
        return;
    // Point, colour and rotation are fixed now, and the page is copied below, so opening another
    // editor or turning the page before the write ends does not move this comment.
    const NewAnnotation made =
        NewAnnotation::comment(text, pendingPagePoint, SystemColor::blue(), shownRotation(*pendingPage));
    commitEdit([text, existing, page = *pendingPage, made](DocumentEdits &edits, DrawablePDFView *view) {
        if (existing) {
            // A changed text is no undo step.
            if (!edits.changeAnnotation(*existing, [&](platform::PdfAnnotation &a) { a.setContents(text); }))
                return;
        } else if (!edits.addAnnotation(page, made, true)) {
            return;
        }
        announceCommitted(view);
    });
}

void DrawablePDFView::commitSignature(const QString &name, const QString &fontName, const QColor &color,
                                      double size)
{
    // Pages may have gone since the panel opened, and an index equal to the count is already past
    // the end: with 3 pages, index 2 passes and index 3 is refused.
    if (!sigPage || name.trimmed().isEmpty() || *sigPage >= pageCount())
        return;
    NewAnnotation signature =
        NewAnnotation::signatureAt(name, fontName, size, color, sigPagePoint, shownRotation(*sigPage));
    // The page's box as the view read it: the document may be held by a write now.
    signature.rect = clampRect(signature.rect, shownPageBox(*sigPage));
    commitEdit([signature, page = *sigPage](DocumentEdits &edits, DrawablePDFView *view) {
        if (edits.addAnnotation(page, signature, true))
            announceCommitted(view);
    });
}

void DrawablePDFView::commitSignatureEdit(const QString &name, const QString &fontName, const QColor &color,
                                          double size, const platform::PdfAnnotation &signature)
{
    commitEdit([=](DocumentEdits &edits, DrawablePDFView *) {
        edits.changeAnnotation(signature, [&](platform::PdfAnnotation &a) {
            a.setContents(name);
            // The size has a floor of 14: 10 is stored as 14, while 18 stays 18.
            a.setTextStyle({fontName, std::max(size, 14.0), color});
        });
    });
}

void DrawablePDFView::commitTextBoxEdit(const QString &text, const QString &fontName, double size,
                                        const QColor &color, const platform::PdfAnnotation &textBox)
{
    commitEdit([=](DocumentEdits &edits, DrawablePDFView *) {
        edits.changeAnnotation(textBox, [&](platform::PdfAnnotation &a) {
            a.setContents(text);
            // Unlike a typed signature's, this size is stored as given, without a floor.
            a.setTextStyle({fontName, size, color});
        });
    });
}

std::optional<QString> DrawablePDFView::droppedImageFile(const QMimeData *data)
{
    if (!data)
        return std::nullopt;
    const QMimeDatabase types;
    for (const QUrl &url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        // For example, photo.png maps to image/png and is returned, while notes.txt maps to
        // text/plain and the search goes on to the next URL.
        if (types.mimeTypeForFile(path, QMimeDatabase::MatchExtension).name().startsWith(QLatin1String("image/")))
            return path;
    }
    return std::nullopt;
}

bool DrawablePDFView::carriesImage(const QMimeData *data)
{
    return data && (droppedImageFile(data) || data->hasImage());
}

bool DrawablePDFView::addImage(DocumentEdits &edits, int page, QPointF at, int rotation, const QImage &image,
                               DrawablePDFView *view)
{
    const std::optional<platform::PdfAnnotation> made =
        edits.addAnnotation(page, NewAnnotation::imageAt(image, at, rotation), true);
    if (!made)
        return false;
    // Framing and announcing need a view that shows these edits; without one the image is still
    // added and the answer is still true.
    if (view && view->host.select)
        view->host.select(*made);
    if (view && view->host.annotationAdded)
        view->host.annotationAdded();
    return true;
}

bool DrawablePDFView::placeDroppedImage(QPointF viewPoint, const QMimeData *data)
{
    if (!canAnnotate() || !data)
        return false;
    const int page = pageAt(viewPoint, true);
    if (page < 0)
        return false;
    const QPointF at = convertToPage(viewPoint, page);
    // For a file the answer comes before it is read, so true says only that the read was started;
    // for image data below, true says that the annotation was added.
    if (const std::optional<QString> file = droppedImageFile(data))
        return readAndPlace(*file, page, at);
    if (!data->hasImage())
        return false;
    const QImage image = qvariant_cast<QImage>(data->imageData());
    // The cast gives a null image when the data is of a type it cannot convert, and nothing is
    // added then.
    return !image.isNull() && addImage(*host.edits(), page, at, shownRotation(page), image, this);
}

// Relies on the caller having passed canAnnotate(): host.edits() is called and its result used
// without a check.
bool DrawablePDFView::readAndPlace(const QString &path, int page, QPointF at)
{
    DocumentEdits *edits = host.edits();
    // The page by identity: pages may be moved or deleted while the file is read.
    const std::optional<PageRef> target = edits->pageAt(page);
    if (!target)
        return false;
    // The watcher is a child of the view, so if the view is destroyed during the read, the watcher
    // goes too and the result is dropped.
    auto *watcher = new QFutureWatcher<QImage>(this);
    // Upright as the page is shown now, where the drop was.
    const int rotation = shownRotation(page);
    connect(watcher, &QFutureWatcherBase::finished, this,
            [this, watcher, edits = QPointer<DocumentEdits>(edits), target = *target, at, rotation] {
                // Deferred because this runs inside the watcher's own signal and result() is still
                // to be read from it.
                watcher->deleteLater();
                const QImage image = watcher->result();
                // A closed tab took its edits along.
                if (!edits || image.isNull()) {
                    emit droppedImageFileDone(false);
                    return;
                }
                edits->whenWritten([view = QPointer<DrawablePDFView>(this), target, at, rotation,
                                    image](DocumentEdits &into) {
                    // The index is looked up only now: an image dropped at index 4 lands at index
                    // 3 if an earlier page was deleted during the read, and a deleted page gives
                    // no index.
                    const std::optional<int> index = into.indexOf(target);
                    DrawablePDFView *shown =
                        view && view->host.editsForCommit && view->host.editsForCommit() == &into ? view.data()
                                                                                                  : nullptr;
                    // A lock that came meanwhile (an upload) keeps the document as it is.
                    const bool placed =
                        !into.isTabLocked() && index && addImage(into, *index, at, rotation, image, shown);
                    // Sent whenever the view still exists, even if it shows another tab by now;
                    // only framing and announcing depend on shown.
                    if (view)
                        emit view->droppedImageFileDone(placed);
                });
            });
    // The future is set after connecting, so finished is not missed even when the read ends at
    // once.
    watcher->setFuture(QtConcurrent::run(fileThreadPool(), imageFileReader, path));
    return true;
}

bool DrawablePDFView::offerCopy(QDragMoveEvent *event) const
{
    if (!canAnnotate() || !carriesImage(event->mimeData()))
        return false;
    // A drag may propose a move, which would leave its source free to remove the original; the
    // copy action keeps it.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

void DrawablePDFView::dragEnterEvent(QDragEnterEvent *event)
{
    if (!offerCopy(event))
        platform::PdfView::dragEnterEvent(event);
}

void DrawablePDFView::dragMoveEvent(QDragMoveEvent *event)
{
    // Asked again on each move, so a lock that comes during the drag withdraws the offer.
    if (!offerCopy(event))
        platform::PdfView::dragMoveEvent(event);
}

void DrawablePDFView::dropEvent(QDropEvent *event)
{
    if (placeDroppedImage(event->position(), event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return;
    }
    // A drop not taken ends here; unlike the drag events, it is not passed to the base class.
    event->ignore();
}
