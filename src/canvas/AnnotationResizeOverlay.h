// The selection frame: laid over the page view exactly, it frames the selected annotation or
// placed field with eight handles, moves it by a drag inside the frame (in page space), resizes it
// by a drag on a handle (in view space, never below 10 view points a side), and deletes it with
// Delete or Backspace. Positions are converted from the target's page afresh at every event and
// paint, so the frame follows scrolling and zooming. It reports through its callbacks; it takes
// presses through the canvas's input chain, never from the window directly.
#pragma once

#include "canvas/CanvasInputHandler.h"
#include "canvas/ResizableTarget.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace platform {
class PdfView;
}

class AnnotationResizeOverlay : public QWidget, public CanvasInputHandler {
    Q_OBJECT

public:
    enum class Handle { topLeft, top, topRight, left, right, bottomLeft, bottom, bottomRight };

    static constexpr double hitR = 12;        // half a handle's hit square
    static constexpr double handleR = 5;      // a drawn handle's radius
    static constexpr double margin = 10;      // around a framed annotation
    static constexpr double minimumSide = 10; // view points

    explicit AnnotationResizeOverlay(QWidget *parent = nullptr);

    // After every drag step that changed the target, and after the frame removed an annotation.
    std::function<void()> onChanged;
    // At the release of a gesture that changed the target.
    std::function<void(ResizableTarget &)> onCommit;
    // Asked first on a delete key; true: the receiver deleted it.
    std::function<bool(ResizableTarget &)> onDelete;
    // Applied to every new rectangle (page space) before the target takes it.
    std::function<QRectF(const QRectF &, ResizableTarget &)> constrain;
    // When the frame lets go of a target (detach).
    std::function<void(ResizableTarget &)> onDeselect;
    // Removes an annotation target the receivers did not delete; true when it was removed.
    std::function<bool(ResizableTarget &)> removeTarget;

    // Frames target in view; replaces a framed one without onDeselect; takes the keyboard focus.
    void attach(std::shared_ptr<ResizableTarget> target, platform::PdfView *view);
    // Lets go of the target (onDeselect with it) and hides.
    void detach();
    ResizableTarget *target() const { return m_target.get(); }
    std::shared_ptr<ResizableTarget> sharedTarget() const { return m_target; }
    bool isShown() const { return !isHidden() && m_target; }

    // The target's bounds in view coordinates, without the margin; none when there is nothing to
    // frame.
    std::optional<QRectF> targetViewRect() const;
    // The frame: the view rectangle grown by the margin for an annotation.
    std::optional<QRectF> frameRect() const;
    // All the frame draws around an annotation whose view rectangle is given, handles included.
    static QRectF drawnAround(const QRectF &annotationViewRect);
    // Whether a press at point reaches the frame: a handle's square or inside the frame.
    bool claims(QPointF point) const;

    bool press(const CanvasMouse &mouse) override;
    void drag(const CanvasMouse &mouse) override;
    void release(const CanvasMouse &mouse) override;
    std::optional<Qt::CursorShape> cursorAt(QPointF point) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    static QPointF handlePoint(Handle handle, const QRectF &frame);
    static QRectF hitSquare(Handle handle, const QRectF &frame);
    std::optional<Handle> handleAt(QPointF point) const;

    std::shared_ptr<ResizableTarget> m_target;
    QPointer<platform::PdfView> m_view;
    std::optional<Handle> m_activeHandle;
    bool m_bodyDragging = false;
    bool m_didDrag = false;
    QPointF m_dragOrigin;
    QRectF m_startBounds;
    QRectF m_startViewRect;
    std::optional<QLineF> m_startLine;
};
