// The tool link of the canvas's input chain: what a press does with each tool, and the frame.
#include "canvas/AnnotationTarget.h"
#include "canvas/PDFKitViewCoordinator.h"
#include "canvas/TextPick.h"

#include "annotations/AnnotationKind.h"
#include "annotations/NewAnnotation.h"
#include "document/AnnotationManagerViewModel.h"
#include "document/DocumentEdits.h"
#include "document/EditableAnnotation.h"
#include "document/FieldGeometry.h"
#include "pdf/CorePDFEngine.h"
#include "platform/pdf/PdfBox.h"
#include "platform/pdf/mu/PdfError.h"

#include <QTimer>

namespace {

// Text markup and native notes are left out: a press on a highlight selects no frame, and a note
// is found by commentAt instead.
const QStringList kSelectableSubtypes = {"FreeText", "Square", "Circle", "Line", "Stamp", "Ink", "Widget"};

// Normalized first, because adjusting a rectangle of negative width would shrink it. One at x 10
// with width -6 becomes x 4, width 6; grown by 3, it is x 1, width 12.
QRectF grown(const QRectF &rect, double by)
{
    return rect.normalized().adjusted(-by, -by, by, by);
}

// Goes by the subtype and also by classify, so a line kept under another subtype counts as a
// shape. selectTool loads the style of these alone.
bool isShape(const platform::PdfAnnotation &annotation)
{
    const QString subtype = annotation.subtype();
    return subtype == QLatin1String("Square") || subtype == QLatin1String("Circle") ||
           subtype == QLatin1String("Line") || classify(annotation) == AnnotationKind::line;
}

// A native note or the application's comment under the point.
bool commentAt(const platform::PdfAnnotation &annotation, QPointF at)
{
    const bool comment =
        annotation.subtype() == QLatin1String("Text") || classify(annotation) == AnnotationKind::comment;
    return comment && grown(annotation.rect(), PDFKitView::Coordinator::hitTolerance).contains(at);
}

} // namespace

bool PDFKitView::Coordinator::press(const CanvasMouse &mouse)
{
    return handleMouseDown(mouse);
}

void PDFKitView::Coordinator::drag(const CanvasMouse &mouse)
{
    handleMouseDragged(mouse.point);
}

void PDFKitView::Coordinator::release(const CanvasMouse &mouse)
{
    handleMouseUp(mouse.point);
}

// Null when the overlay is gone or is not of this type, so callers test it before use.
AnnotationResizeOverlay *PDFKitView::Coordinator::frame() const
{
    return qobject_cast<AnnotationResizeOverlay *>(resizeOverlay.data());
}

// True means the tool took the press; false leaves it to the page view. The frame is asked first,
// then the lock, and only then the active tool.
bool PDFKitView::Coordinator::handleMouseDown(const CanvasMouse &mouse)
{
    DrawablePDFView *view = overlayPDFView;
    if (!view || !view->hasDocument())
        return false;
    // A single press on the frame or a handle moves or resizes what it frames.
    AnnotationResizeOverlay *selection = frame();
    // A double click passes on even over the frame, so that selectTool can open the editor of a
    // text box already selected.
    if (selection && selection->isShown() && mouse.clickCount <= 1 && selection->claims(mouse.point))
        return false;
    const Inputs &in = parent->inputs();
    if (in.isPDFLocked) {
        // No tool changes a locked document; the page view still selects text and follows links.
        if (in.activeTool != ActiveTool::fields)
            dropSelection();
        return false;
    }
    const int page = view->pageAt(mouse.point);
    // Off every page this is (0, 0), a real point on a page, so each tool that uses it must test
    // the page first.
    const QPointF at = page >= 0 ? view->convertToPage(mouse.point, page) : QPointF();
    try {
        switch (in.activeTool) {
        case ActiveTool::select:
            return selectTool(mouse, page, at);
        case ActiveTool::markup:
        case ActiveTool::highlight:
        case ActiveTool::strikethrough:
        case ActiveTool::underline:
        case ActiveTool::fields:
            return false;
        case ActiveTool::text:
            view->showCommentPopover(std::nullopt, false, mouse.point);
            return true;
        case ActiveTool::addText:
            return page >= 0 && addTextBox(page, at);
        case ActiveTool::editText:
            return page >= 0 && pickText(page, at, mouse.point);
        case ActiveTool::shape:
            if (page < 0)
                return false;
            // The press only records where the drag starts. Drag and release measure from this
            // point on this page, and handleMouseUp empties both.
            shapeDragStart = at;
            shapeDragPage = page;
            return true;
        case ActiveTool::stamp:
            return page >= 0 && addStamp(page, at);
        case ActiveTool::signature:
            if (page < 0)
                return false;
            view->showSignaturePanel(page, at, mouse.point);
            return true;
        }
    } catch (const platform::PdfError &) {
        // A page MuPDF cannot read takes no tool.
    }
    return false;
}

// Tries three things in order: a double click opens the text box or signature hit, a press selects
// the first annotation that can be framed, and failing that a comment opens its popover. The
// tolerance is in page units, so on the screen it grows with the zoom.
bool PDFKitView::Coordinator::selectTool(const CanvasMouse &mouse, int page, QPointF at)
{
    DrawablePDFView *view = overlayPDFView;
    if (page < 0) {
        dropSelection();
        return false;
    }
    const std::vector<platform::PdfAnnotation> annotations =
        platform::PdfAnnotation::onPage(view->document()->page(page));
    // A double click that hits no text box goes on below as an ordinary press.
    if (mouse.clickCount == 2) {
        for (const platform::PdfAnnotation &annotation : annotations) {
            if (annotation.subtype() != QLatin1String("FreeText") ||
                !grown(annotation.rect(), hitTolerance).contains(at))
                continue;
            if (classify(annotation) == AnnotationKind::signature)
                view->reopenSignaturePanel(annotation, page, at, mouse.point);
            else
                view->showTextBoxEditor(annotation, page);
            return true;
        }
    }
    // Dropped before the search, so a press on empty paper deselects, and the style set below is
    // not cleared again.
    dropSelection();
    // The first in the page's order wins, also under another drawn on top of it.
    for (const platform::PdfAnnotation &annotation : annotations) {
        // Comments are skipped even when their subtype could be framed. They get their turn in the
        // last loop, so a frameable annotation wins over a comment at the same point.
        if (classify(annotation) == AnnotationKind::comment ||
            !kSelectableSubtypes.contains(annotation.subtype()) ||
            !grown(annotation.rect(), hitTolerance).contains(at))
            continue;
        selectAnnotation(annotation);
        const Inputs &in = parent->inputs();
        // A shape's style is also loaded into the tool's view model through an editable wrapper,
        // held in m_selectedStyle until dropSelection lets it go.
        if (isShape(annotation) && in.annotationViewModel && in.edits) {
            m_selectedStyle = std::make_shared<EditableAnnotation>(*in.edits, annotation);
            in.annotationViewModel->loadStyle(m_selectedStyle);
        }
        return true;
    }
    for (const platform::PdfAnnotation &annotation : annotations)
        if (commentAt(annotation, at)) {
            view->showCommentPopover(annotation, true, mouse.point);
            return true;
        }
    return false;
}

// Takes the press even when no box could be made, so a click with this tool does not go on to the
// page view.
bool PDFKitView::Coordinator::addTextBox(int page, QPointF at)
{
    const Inputs &in = parent->inputs();
    if (!in.annotationViewModel)
        return true;
    NewAnnotation box = in.annotationViewModel->makeTextBox(at, overlayPDFView->shownRotation(page));
    // The box is made from the click point and may reach over the page's edge; it is clamped to
    // the crop box before it is added.
    box.rect = clampRect(box.rect, overlayPDFView->document()->page(page).box(platform::PdfBox::Crop));
    if (const std::optional<platform::PdfAnnotation> made = addAnnotation(page, box)) {
        selectAnnotation(*made);
        notifyAdded();
        placementDone();
        // A new box is there to be typed into: its editor opens with the stand-in text selected.
        overlayPDFView->showTextBoxEditor(*made, page);
    }
    return true;
}

// Without a chosen stamp the press is left to the page view; with one it is taken, even if adding
// fails.
bool PDFKitView::Coordinator::addStamp(int page, QPointF at)
{
    const Inputs &in = parent->inputs();
    if (!in.annotationViewModel || !in.edits)
        return false;
    const std::optional<StampTemplate> stamp = in.annotationViewModel->selectedStamp();
    if (!stamp)
        return false;
    // A stamp is no undo step, and the tool stays for the next one.
    NewAnnotation made =
        NewAnnotation::textStamp(stamp->label, stamp->color, QRectF(at.x() - 60, at.y() - 20, 120, 40));
    made.standUpright(overlayPDFView->shownRotation(page), at);
    // Goes straight to the edits with false for the undo step, as the coordinator's own
    // addAnnotation passes true. That skips its lock check, which handleMouseDown has already made
    // for this press.
    if (in.edits->addAnnotation(page, made, false))
        notifyAdded();
    return true;
}

// Reads the page's text lines at each press and hands the one hit to onTextLineTapped, with its
// rectangle turned into view coordinates. A line hit takes the press even when no callback is set.
// A PdfError ends in handleMouseDown, where the press counts as not taken.
bool PDFKitView::Coordinator::pickText(int page, QPointF at, QPointF)
{
    DrawablePDFView *view = overlayPDFView;
    const std::optional<PDFTextLine> picked =
        TextPick::at(CorePDFDocument::extractTextLines(view->document()->page(page)), at);
    if (!picked)
        return false;
    const Inputs &in = parent->inputs();
    if (in.onTextLineTapped)
        in.onTextLineTapped(
            *picked, view->convertToView(QRectF(picked->x, picked->y, picked->width, picked->height), page),
            page);
    return true;
}

// The way in for shapes, text boxes and markup, each as an undo step. The lock is checked here
// again because a drag's release and applyMarkupToSelection do not pass the check made at the
// press. Callers must handle an empty result.
std::optional<platform::PdfAnnotation> PDFKitView::Coordinator::addAnnotation(int pageIndex,
                                                                              const NewAnnotation &annotation)
{
    const Inputs &in = parent->inputs();
    if (!in.edits || in.isPDFLocked)
        return std::nullopt;
    return in.edits->addAnnotation(pageIndex, annotation, true);
}

// The callback is optional; bindTab leaves it empty with or without a tab, and then this does
// nothing.
void PDFKitView::Coordinator::notifyAdded()
{
    if (const auto &added = parent->inputs().onAnnotationAdded)
        added();
}

void PDFKitView::Coordinator::placementDone()
{
    if (const auto &done = parent->inputs().onPlacementDone)
        done();
}

// The target writes its changes through the edits, so without them nothing is framed.
void PDFKitView::Coordinator::selectAnnotation(const platform::PdfAnnotation &annotation)
{
    const Inputs &in = parent->inputs();
    if (!in.edits)
        return;
    selectTarget(std::make_shared<AnnotationTarget>(*in.edits, annotation));
}

// Takes any target, annotation or placed field; the frame holds a share of it from attach on.
void PDFKitView::Coordinator::selectTarget(std::shared_ptr<ResizableTarget> target)
{
    AnnotationResizeOverlay *selection = frame();
    if (!overlayPDFView || !selection)
        return;
    selection->attach(std::move(target), overlayPDFView);
    // The press that selected it may move the focus on; the delete keys must still reach the frame.
    QTimer::singleShot(0, selection, [selection] {
        if (selection->isShown())
            selection->setFocus(Qt::OtherFocusReason);
    });
}

// Lets go of the frame, the loaded style and the view model's selected annotation together, so
// none of them refers to something no longer framed.
void PDFKitView::Coordinator::dropSelection()
{
    if (AnnotationResizeOverlay *selection = frame())
        selection->detach();
    m_selectedStyle.reset();
    const Inputs &in = parent->inputs();
    // Cleared only when set, so that a press with nothing selected does not touch the view model.
    if (in.annotationViewModel && in.annotationViewModel->selectedAnnotation())
        in.annotationViewModel->setSelectedAnnotation(nullptr);
}

// Gives the frame its callbacks, which part by isAnnotation: a placed field goes to the fieldFrame
// hooks, each of them optional, while annotations are handled here. The callbacks hold this, so
// the coordinator must live as long as the frame can call them.
void PDFKitView::Coordinator::wireResizeOverlay(AnnotationResizeOverlay *selection)
{
    QPointer<AnnotationResizeOverlay> guarded(selection);
    selection->onChanged = [this, guarded] {
        if (!guarded || !guarded->target())
            return;
        if (!guarded->target()->isAnnotation()) {
            if (fieldFrame.changed)
                fieldFrame.changed(*guarded->target());
            return;
        }
        notifyAdded();
    };
    // Keeps a dragged rectangle on its page. When the page is gone or cannot be read there is no
    // box to clamp to, and the rectangle passes unchanged.
    selection->constrain = [this](const QRectF &rect, ResizableTarget &target) {
        const std::optional<int> page = target.pageIndex();
        if (!page || !overlayPDFView || !overlayPDFView->hasDocument())
            return rect;
        // A field's frame is dragged also while a write holds the document: the box the view read.
        if (overlayPDFView->isDocumentHeld())
            return clampRect(rect, overlayPDFView->shownPageBox(*page));
        try {
            return clampRect(rect, overlayPDFView->document()->page(*page).box(platform::PdfBox::Crop));
        } catch (const platform::PdfError &) {
            return rect;
        }
    };
    selection->onCommit = [this](ResizableTarget &target) {
        if (!target.isAnnotation() && fieldFrame.committed)
            fieldFrame.committed(target);
    };
    // True stops the frame from removing the target itself. For a field, the hook's own answer
    // decides.
    selection->onDelete = [this](ResizableTarget &target) {
        if (target.isAnnotation())
            return parent->inputs().isPDFLocked; // a locked document keeps it
        return fieldFrame.deleted && fieldFrame.deleted(target);
    };
    selection->onDeselect = [this](ResizableTarget &target) {
        if (!target.isAnnotation() && fieldFrame.deselected)
            fieldFrame.deselected(target);
    };
    // A placed field is no AnnotationTarget, so the cast gives null and the answer is false:
    // nothing was removed.
    selection->removeTarget = [](ResizableTarget &target) {
        auto *annotation = dynamic_cast<AnnotationTarget *>(&target);
        return annotation && annotation->remove();
    };
}
