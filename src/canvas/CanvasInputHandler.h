// One link of the canvas's input chain: the tool handler, the selection frame, the placed-field
// overlay. A press goes to each link in turn until one takes it; the link that took it receives
// the drags and the release that follow. A press no link takes reaches the page view (text
// selection, links). Points are in the page view's viewport coordinates.
#pragma once

#include <QPointF>

#include <optional>

struct CanvasMouse {
    QPointF point;
    int clickCount = 1; // 2 for the second press of a double click
    Qt::KeyboardModifiers modifiers;
};

class CanvasInputHandler {
public:
    virtual ~CanvasInputHandler() = default;

    // True takes the press, and with it the drags and the release until the button goes up.
    virtual bool press(const CanvasMouse &mouse) = 0;
    virtual void drag(const CanvasMouse &) {}
    virtual void release(const CanvasMouse &) {}
    // The cursor over point while no button is held, when this link has one there.
    virtual std::optional<Qt::CursorShape> cursorAt(QPointF) const { return std::nullopt; }
};
