/*
 * Turns mouse gestures and delete keys into changes of one target, and draws the frame around it.
 * attach() sets the target; press() then records the starting bounds and whether a handle or the
 * body was hit, drag() works out new bounds from that record, and release() commits if a drag step
 * changed the target. Hit testing, cursor and painting all start from frameRect(), so they agree
 * on where the frame is. detach() ends a selection and clears any gesture in progress.
 */
#include "canvas/AnnotationResizeOverlay.h"

#include "annotations/UprightLayout.h"

#include "platform/view/PdfView.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <array>

namespace {

// handleAt() returns the first match in this order, so the order decides between handles whose hit
// squares overlap.
constexpr std::array kHandles = {
    AnnotationResizeOverlay::Handle::topLeft,  AnnotationResizeOverlay::Handle::top,
    AnnotationResizeOverlay::Handle::topRight, AnnotationResizeOverlay::Handle::left,
    AnnotationResizeOverlay::Handle::right,    AnnotationResizeOverlay::Handle::bottomLeft,
    AnnotationResizeOverlay::Handle::bottom,   AnnotationResizeOverlay::Handle::bottomRight,
};

using Handle = AnnotationResizeOverlay::Handle;

bool inTopRow(Handle h)
{
    return h == Handle::topLeft || h == Handle::top || h == Handle::topRight;
}
bool inBottomRow(Handle h)
{
    return h == Handle::bottomLeft || h == Handle::bottom || h == Handle::bottomRight;
}
bool inLeftColumn(Handle h)
{
    return h == Handle::topLeft || h == Handle::left || h == Handle::bottomLeft;
}
bool inRightColumn(Handle h)
{
    return h == Handle::topRight || h == Handle::right || h == Handle::bottomRight;
}

} // namespace

AnnotationResizeOverlay::AnnotationResizeOverlay(QWidget *parent) : QWidget(parent)
{
    // Presses come through the canvas's input chain; the window's own go to the page view.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::ClickFocus);
    hide();
}

void AnnotationResizeOverlay::attach(std::shared_ptr<ResizableTarget> target, platform::PdfView *view)
{
    m_target = std::move(target);
    m_view = view;
    // A gesture begun on the previous target must not carry over to the new one, so its state is
    // cleared here.
    m_activeHandle.reset();
    m_bodyDragging = false;
    m_didDrag = false;
    show();
    raise();
    update();
    setFocus(Qt::OtherFocusReason);
}

void AnnotationResizeOverlay::detach()
{
    // The target is moved out and all state cleared before onDeselect runs, so the receiver may
    // attach another target without it being wiped afterwards. The local pointer keeps the old
    // target alive for the call.
    std::shared_ptr<ResizableTarget> old = std::move(m_target);
    m_target.reset();
    m_view = nullptr;
    m_activeHandle.reset();
    m_bodyDragging = false;
    m_didDrag = false;
    hide();
    update();
    if (old && onDeselect)
        onDeselect(*old);
}

std::optional<QRectF> AnnotationResizeOverlay::targetViewRect() const
{
    if (!m_target || !m_view)
        return std::nullopt;
    const std::optional<int> page = m_target->pageIndex();
    // A target without a page, or with an index past the last one, has no place in the view. The
    // hit test, cursor and painting then treat it as nothing to frame.
    if (!page || *page >= m_view->pageCount())
        return std::nullopt;
    return m_view->convertToView(m_target->bounds(), *page);
}

std::optional<QRectF> AnnotationResizeOverlay::frameRect() const
{
    const std::optional<QRectF> rect = targetViewRect();
    if (!rect)
        return std::nullopt;
    return m_target->isAnnotation() ? rect->adjusted(-margin, -margin, margin, margin) : *rect;
}

QRectF AnnotationResizeOverlay::drawnAround(const QRectF &annotationViewRect)
{
    // Handles are centred on the frame, which lies 10 outside the annotation, and reach 5 further:
    // 15 on each side.
    const double out = margin + handleR;
    return annotationViewRect.adjusted(-out, -out, out, out);
}

QPointF AnnotationResizeOverlay::handlePoint(Handle handle, const QRectF &frame)
{
    const double x = inLeftColumn(handle)    ? frame.left()
                     : inRightColumn(handle) ? frame.right()
                                             : frame.center().x();
    const double y = inTopRow(handle)      ? frame.top()
                     : inBottomRow(handle) ? frame.bottom()
                                           : frame.center().y();
    return {x, y};
}

QRectF AnnotationResizeOverlay::hitSquare(Handle handle, const QRectF &frame)
{
    const QPointF p = handlePoint(handle, frame);
    // The square is 24 wide around a circle drawn 10 wide, so a press close to a handle still
    // takes it.
    return {p.x() - hitR, p.y() - hitR, 2 * hitR, 2 * hitR};
}

std::optional<AnnotationResizeOverlay::Handle> AnnotationResizeOverlay::handleAt(QPointF point) const
{
    const std::optional<QRectF> frame = frameRect();
    if (!frame)
        return std::nullopt;
    // On a frame 30 wide starting at x = 0, the top left square covers -12 to 12 and the top one 3
    // to 27; a press at x = 5 on the top edge gives topLeft.
    for (Handle handle : kHandles)
        if (hitSquare(handle, *frame).contains(point))
            return handle;
    return std::nullopt;
}

bool AnnotationResizeOverlay::claims(QPointF point) const
{
    if (isHidden())
        return false;
    const std::optional<QRectF> frame = frameRect();
    // The handles' squares reach outside the frame, so testing the frame alone would miss their
    // outer parts.
    return frame && (handleAt(point) || frame->contains(point));
}

bool AnnotationResizeOverlay::press(const CanvasMouse &mouse)
{
    // Passing claims() means that frameRect() had a value, which is what lets the lines below use
    // the target and its view rectangle unchecked.
    if (!claims(mouse.point))
        return false;
    m_didDrag = false;
    // Every drag step starts from this record and not from the step before, so clamping does not
    // add up and moving the pointer back undoes it.
    m_startBounds = m_target->bounds();
    m_startViewRect = *targetViewRect();
    m_dragOrigin = mouse.point;
    m_activeHandle = handleAt(mouse.point);
    // Exactly one of the two modes is on after a press; drag() does nothing when neither is.
    m_bodyDragging = !m_activeHandle;
    m_startLine = m_target->line();
    setFocus(Qt::MouseFocusReason);
    return true;
}

void AnnotationResizeOverlay::drag(const CanvasMouse &mouse)
{
    if (!m_target || !m_view || (!m_activeHandle && !m_bodyDragging))
        return;
    const std::optional<int> page = m_target->pageIndex();
    if (!page)
        return;
    QRectF candidate;
    if (m_bodyDragging) {
        // m_dragOrigin is a view point, so both ends are converted and the shift is taken in page
        // space, where the bounds live.
        const QPointF from = m_view->convertToPage(m_dragOrigin, *page);
        const QPointF to = m_view->convertToPage(mouse.point, *page);
        candidate = m_startBounds.translated(to - from);
    } else {
        const QPointF d = mouse.point - m_dragOrigin;
        QRectF r = m_startViewRect;
        const Handle h = *m_activeHandle;
        // View space runs downwards: the top row moves the top edge, the bottom edge stays.
        if (inTopRow(h)) {
            // The limit stops the edge short of the opposite one, so the frame cannot flip: a
            // height of 40 with the top handle pulled down 35 would give 5, becomes 10, and the
            // bottom stays put.
            const double height = std::max(r.height() - d.y(), minimumSide);
            r.setTop(r.bottom() - height);
        } else if (inBottomRow(h)) {
            r.setHeight(std::max(r.height() + d.y(), minimumSide));
        }
        // Tested apart from the rows, so a corner handle changes both sides while an edge handle
        // changes one.
        if (inLeftColumn(h)) {
            const double width = std::max(r.width() - d.x(), minimumSide);
            r.setLeft(r.right() - width);
        } else if (inRightColumn(h)) {
            r.setWidth(std::max(r.width() + d.x(), minimumSide));
        }
        // Page space may run the other way from view space, which can swap the corners;
        // normalized() makes width and height positive again.
        candidate = m_view->convertToPage(r, *page).normalized();
    }
    // Runs after the minimum side has been applied, so its result is final, even if smaller.
    if (constrain)
        candidate = constrain(candidate, *m_target);
    if (m_startLine) {
        QLineF line;
        if (m_bodyDragging) {
            // The line follows the bounds, clamped or not.
            line = m_startLine->translated(candidate.topLeft() - m_startBounds.topLeft());
        } else {
            // A resized line lies horizontally as the page is shown, left to right through the
            // middle of its new bounds.
            const int rotation = m_view->shownRotation(*page);
            const QRectF shown = UprightLayout::frame(candidate, rotation);
            const QTransform toPage = UprightLayout::toPage(rotation, candidate.center());
            line = QLineF(toPage.map(QPointF(shown.left(), shown.center().y())),
                          toPage.map(QPointF(shown.right(), shown.center().y())));
        }
        m_target->setBoundsAndLine(candidate, line);
    } else {
        m_target->setBounds(candidate);
    }
    // Set only here, so a press and release with no drag between them commits nothing.
    m_didDrag = true;
    update();
    if (onChanged)
        onChanged();
}

void AnnotationResizeOverlay::release(const CanvasMouse &)
{
    // A detach() in the middle of the gesture has already cleared the target, and then there is
    // nothing to commit.
    if (m_didDrag && m_target && onCommit)
        onCommit(*m_target);
    m_didDrag = false;
    m_activeHandle.reset();
    m_bodyDragging = false;
}

std::optional<Qt::CursorShape> AnnotationResizeOverlay::cursorAt(QPointF point) const
{
    if (isHidden())
        return std::nullopt;
    // Handles are asked before the body, in the same order as in press(), so the cursor shows what
    // a press there would do.
    if (const std::optional<Handle> handle = handleAt(point)) {
        switch (*handle) {
        case Handle::top:
        case Handle::bottom:
            return Qt::SizeVerCursor;
        case Handle::left:
        case Handle::right:
            return Qt::SizeHorCursor;
        default:
            return Qt::CrossCursor;
        }
    }
    const std::optional<QRectF> frame = frameRect();
    if (frame && !frame->isEmpty() && frame->contains(point))
        return Qt::OpenHandCursor;
    return std::nullopt;
}

void AnnotationResizeOverlay::paintEvent(QPaintEvent *)
{
    const std::optional<QRectF> frame = frameRect();
    if (!frame)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = palette().color(QPalette::Highlight);
    if (m_target->isAnnotation()) {
        QPen pen(accent, 1.5);
        // Dash lengths count in pen widths, so dividing by 1.5 gives dashes of 5 and gaps of 4.
        pen.setDashPattern({5 / 1.5, 4 / 1.5});
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(*frame);
    } else {
        painter.setPen(QPen(accent, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(*frame, 3, 3);
    }
    // The handles come last so that their white fill covers the frame line beneath them.
    painter.setPen(QPen(accent, 1.5));
    painter.setBrush(Qt::white);
    for (Handle handle : kHandles)
        painter.drawEllipse(handlePoint(handle, *frame), handleR, handleR);
}

void AnnotationResizeOverlay::keyPressEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Delete && event->key() != Qt::Key_Backspace) {
        // The base class ignores the key, which lets it travel on to the parent widget.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    if (!m_target)
        return;
    // The callbacks may make the frame let go of its target, so this copy keeps it alive until the
    // method ends.
    std::shared_ptr<ResizableTarget> target = m_target;
    if (onDelete && onDelete(*target)) {
        detach();
        return;
    }
    // onChanged runs only after a removal that succeeded. A target that is not an annotation is
    // not removed here, only deselected.
    if (target->isAnnotation() && removeTarget && removeTarget(*target) && onChanged)
        onChanged();
    // If a callback has already detached the frame, m_target is empty and onDeselect is not called
    // a second time.
    detach();
}
