// The one road of mouse input on the canvas: an event filter on the page view's viewport hands
// each left-button press to the links in order (the tool handler, the selection frame, the
// placed-field overlay) until one takes it; that link gets the drags and the release. A press
// no link takes goes on to the page view (text selection, links), and so does its release, after
// beforePageViewRelease has run (text markup reads the selection there). Without a button held, the cursor is
// the first link's that has one at the point, else cursor's.
#pragma once

#include "canvas/CanvasInputHandler.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class CanvasInputChain : public QObject {
public:
    explicit CanvasInputChain(QWidget *viewport);

    std::function<std::vector<CanvasInputHandler *>()> links;
    std::function<void(const CanvasMouse &)> beforePageViewRelease;
    std::function<std::optional<Qt::CursorShape>(QPointF)> cursor;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isLink(CanvasInputHandler *handler) const;
    void updateCursor(QPointF point);

    QPointer<QWidget> m_viewport;
    CanvasInputHandler *m_grab = nullptr;
};
