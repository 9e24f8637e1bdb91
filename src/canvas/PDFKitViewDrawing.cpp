// Shapes drawn with the shape tool (a translucent preview while dragging, the shape at release)
// and text markup of the page view's selection.
#include "canvas/PDFKitViewCoordinator.h"

#include "annotations/NewAnnotation.h"
#include "document/AnnotationManagerViewModel.h"
#include "document/DocumentEdits.h"

#include <QLineF>

#include <cmath>

namespace {

// A line leaves the switch and shares the last return, so a value outside the enumerators would
// preview as a line too.
ShapePreview::Kind previewKind(ShapeType type)
{
    switch (type) {
    case ShapeType::rectangle:
        return ShapePreview::Kind::rectangle;
    case ShapeType::ellipse:
        return ShapePreview::Kind::ellipse;
    case ShapeType::line:
        break;
    }
    return ShapePreview::Kind::line;
}

} // namespace

// Works only between a press that set shapeDragStart and shapeDragPage (handleMouseDown with the
// shape tool) and the release that empties them. Nothing is added to the document here; only
// shapePreview changes.
void PDFKitView::Coordinator::handleMouseDragged(QPointF point)
{
    const Inputs &in = parent->inputs();
    if (in.activeTool != ActiveTool::shape || !shapeDragStart || !shapeDragPage || !overlayPDFView ||
        !in.annotationViewModel || !shapePreview)
        return;
    // Converted on the page the drag began on, whatever page the pointer is over now, so both ends
    // are in the same page space.
    const QPointF p = overlayPDFView->convertToPage(point, *shapeDragPage);
    const AnnotationManagerViewModel &tool = *in.annotationViewModel;
    QColor color = tool.shapeStrokeColor();
    color.setAlphaF(float(previewAlpha));
    ShapePreview::Shape shape{previewKind(tool.shapeType()), *shapeDragPage, {}, {}, color,
                              tool.shapeLineWidth()};
    // A line is measured by its length: a level or upright one has no height or width and would
    // fail the test for boxes below.
    if (tool.shapeType() == ShapeType::line) {
        // Back within the threshold, the preview stays where it was.
        if (QLineF(*shapeDragStart, p).length() <= previewThreshold)
            return;
        shape.line = QLineF(*shapeDragStart, p);
        shapePreview->setShape(shape);
        return;
    }
    // Dragging left or down gives negative sizes, which would fail the threshold. From (100, 100)
    // to (60, 130) the width is -40; normalized, the box starts at x 60 and is 40 wide.
    shape.rect = QRectF(*shapeDragStart, p).normalized();
    if (shape.rect.width() > previewThreshold && shape.rect.height() > previewThreshold)
        shapePreview->setShape(shape);
    else
        shapePreview->setShape(std::nullopt);
}

// Ends the drag whatever comes of it: the preview and the drag's state go first, so no later
// return leaves a drag that the next mouse move would continue.
void PDFKitView::Coordinator::handleMouseUp(QPointF point)
{
    const Inputs &in = parent->inputs();
    if (in.activeTool != ActiveTool::shape || !shapeDragStart || !shapeDragPage)
        return;
    if (shapePreview)
        shapePreview->setShape(std::nullopt);
    const QPointF start = *std::exchange(shapeDragStart, std::nullopt);
    const int page = *std::exchange(shapeDragPage, std::nullopt);
    if (!overlayPDFView || !in.annotationViewModel)
        return;
    const QPointF p = overlayPDFView->convertToPage(point, page);
    const AnnotationManagerViewModel &tool = *in.annotationViewModel;
    NewAnnotation shape;
    if (tool.shapeType() == ShapeType::line) {
        // A plain click or a tiny drag adds nothing, and as placementDone is not reached, the tool
        // stays for another try.
        if (QLineF(start, p).length() <= creationThreshold)
            return;
        shape = NewAnnotation::lineShape(start, p, tool.shapeStrokeColor(), tool.shapeLineWidth());
    } else {
        const QRectF r = QRectF(start, p).normalized();
        if (r.width() <= creationThreshold || r.height() <= creationThreshold)
            return;
        shape = tool.makeShape(tool.shapeType(), r);
    }
    // None when there are no edits or the document was locked since the press; then nothing is
    // selected and the tool stays.
    const std::optional<platform::PdfAnnotation> made = addAnnotation(page, shape);
    if (!made)
        return;
    // Selected before placementDone, which may switch to the select tool: the handler in bindTool
    // drops the frame only for other tools, so the new shape stays framed.
    selectAnnotation(*made);
    notifyAdded();
    placementDone();
}

// Turns the selected text into one annotation per line with the active markup tool, then clears
// the selection.
void PDFKitView::Coordinator::applyMarkupToSelection()
{
    DrawablePDFView *view = overlayPDFView;
    if (!view || !view->hasSelection() || view->selectedString().isEmpty())
        return;
    const Inputs &in = parent->inputs();
    if (!isTextMarkup(in.activeTool) || in.isPDFLocked || !in.edits)
        return;
    // The general markup tool stands for one of three kinds, read from its subtool; without a view
    // model it highlights.
    ActiveTool kind = in.activeTool;
    if (kind == ActiveTool::markup) {
        const MarkupSubtool sub =
            in.annotationViewModel ? in.annotationViewModel->markupSubtool() : MarkupSubtool::highlight;
        kind = sub == MarkupSubtool::underline       ? ActiveTool::underline
               : sub == MarkupSubtool::strikethrough ? ActiveTool::strikethrough
                                                     : ActiveTool::highlight;
    }
    // Each line brings its own page index, so a selection running over two pages puts its marks on
    // the right one.
    for (const platform::PdfSelection &line : view->selectionsByLine()) {
        const QRectF r = line.bounds();
        if (r.isEmpty())
            continue;
        NewAnnotation mark;
        switch (kind) {
        case ActiveTool::underline:
            mark = NewAnnotation::markup(QStringLiteral("Underline"), r, in.underlineColor);
            break;
        case ActiveTool::strikethrough:
            mark = NewAnnotation::markup(QStringLiteral("StrikeOut"), r, in.strikethroughColor);
            break;
        default: {
            // The opacity is handed over as a separate argument, so the colour goes in opaque and
            // carries no second one.
            QColor color = in.highlightColor;
            color.setAlphaF(1);
            mark = NewAnnotation::markup(QStringLiteral("Highlight"), r, color, in.annotationOpacity);
            break;
        }
        }
        addAnnotation(line.pageIndex, mark);
    }
    // Once cleared, a repeated call stops at the selection check above instead of marking the same
    // text twice.
    view->clearSelection();
    notifyAdded();
}

std::optional<Qt::CursorShape> PDFKitView::Coordinator::toolCursor(QPointF point) const
{
    const ActiveTool tool = parent->inputs().activeTool;
    if (tool != ActiveTool::editText && !isTextMarkup(tool))
        return std::nullopt;
    if (!overlayPDFView || !overlayPDFView->viewport()->rect().contains(point.toPoint()))
        return std::nullopt;
    return Qt::IBeamCursor;
}
