#include "canvas/DrawablePDFView.h"

#include "annotations/NewAnnotation.h"
#include "document/DocumentEdits.h"
#include "document/FieldGeometry.h"
#include "document/SystemColor.h"
#include "platform/pdf/PdfBox.h"
#include "platform/pdf/PdfError.h"

#include <QDropEvent>
#include <QMimeData>
#include <QMimeDatabase>

DrawablePDFView::DrawablePDFView(QWidget *parent) : platform::PdfView(parent)
{
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
}

bool DrawablePDFView::canAnnotate() const
{
    return host.edits && host.edits() && !(host.isLocked && host.isLocked());
}

void DrawablePDFView::closePopover(QPointer<QWidget> &popover)
{
    if (popover)
        popover->close();
    popover = nullptr;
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
        editors.showComment(existing, viewOnly, viewPoint);
}

void DrawablePDFView::showTextBoxEditor(const platform::PdfAnnotation &textBox, QPointF viewPoint)
{
    if (editors.showTextBoxEditor)
        editors.showTextBoxEditor(textBox, viewPoint);
}

void DrawablePDFView::showSignaturePanel(int pageIndex, QPointF pagePoint, QPointF viewPoint)
{
    sigPage = pageIndex;
    sigPagePoint = pagePoint;
    if (editors.showSignaturePanel)
        editors.showSignaturePanel(std::nullopt, QString(), viewPoint);
}

void DrawablePDFView::reopenSignaturePanel(const platform::PdfAnnotation &signature, int pageIndex,
                                           QPointF pagePoint, QPointF viewPoint)
{
    sigPage = pageIndex;
    sigPagePoint = pagePoint;
    QString name;
    try {
        name = signature.contents();
    } catch (const platform::PdfError &) {
    }
    if (editors.showSignaturePanel)
        editors.showSignaturePanel(signature, name, viewPoint);
}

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
    commitEdit([text, existing, page = *pendingPage, point = pendingPagePoint](DocumentEdits &edits,
                                                                               DrawablePDFView *view) {
        if (existing) {
            // A changed text is no undo step.
            if (!edits.changeAnnotation(*existing, [&](platform::PdfAnnotation &a) { a.setContents(text); }))
                return;
        } else if (!edits.addAnnotation(page, NewAnnotation::comment(text, point, SystemColor::blue()),
                                        true)) {
            return;
        }
        announceCommitted(view);
    });
}

void DrawablePDFView::commitSignature(const QString &name, const QString &fontName, const QColor &color,
                                      double size)
{
    if (!sigPage || name.trimmed().isEmpty() || *sigPage >= pageCount())
        return;
    NewAnnotation signature = NewAnnotation::signatureAt(name, fontName, size, color, sigPagePoint);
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
            a.setTextStyle({fontName, size, color});
        });
    });
}

std::optional<QImage> DrawablePDFView::readDroppedImage(const QMimeData *data)
{
    if (!data)
        return std::nullopt;
    const QMimeDatabase types;
    for (const QUrl &url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        if (!types.mimeTypeForFile(path).name().startsWith(QLatin1String("image/")))
            continue;
        // The first image file decides, also when it does not load.
        QImage image(path);
        if (image.isNull())
            return std::nullopt;
        return image;
    }
    if (data->hasImage()) {
        QImage image = qvariant_cast<QImage>(data->imageData());
        if (!image.isNull())
            return image;
    }
    return std::nullopt;
}

bool DrawablePDFView::placeDroppedImage(QPointF viewPoint, const QMimeData *data)
{
    if (!canAnnotate())
        return false;
    const std::optional<QImage> image = readDroppedImage(data);
    if (!image)
        return false;
    const int page = pageAt(viewPoint, true);
    if (page < 0)
        return false;
    const QPointF at = convertToPage(viewPoint, page);
    const std::optional<platform::PdfAnnotation> made =
        host.edits()->addAnnotation(page, NewAnnotation::imageAt(*image, at), true);
    if (!made)
        return false;
    if (host.select)
        host.select(*made);
    if (host.annotationAdded)
        host.annotationAdded();
    return true;
}

bool DrawablePDFView::offerCopy(QDragMoveEvent *event) const
{
    if (!canAnnotate() || !readDroppedImage(event->mimeData()))
        return false;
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
    event->ignore();
}
