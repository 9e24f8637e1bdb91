/*
 * Filters the viewport's mouse events and routes left-button gestures to the input handlers. A
 * press remembers its taker in m_grab, and moves and the release go to that handler while the
 * links still name it. The list is fetched anew through the links hook at each use, so handlers
 * may come and go between events. Returning true keeps an event from the page view.
 */
#include "canvas/CanvasInputChain.h"

#include <QMouseEvent>

#include <algorithm>

CanvasInputChain::CanvasInputChain(QWidget *viewport) : QObject(viewport), m_viewport(viewport)
{
    // Without tracking, Qt sends moves only while a button is down, and the hover cursor would not
    // follow the pointer.
    viewport->setMouseTracking(true);
    viewport->installEventFilter(this);
}

bool CanvasInputChain::isLink(CanvasInputHandler *handler) const
{
    if (!handler || !links)
        return false;
    // The pointer is only compared here, not followed, so a handler deleted since the press is
    // found missing without being touched.
    const std::vector<CanvasInputHandler *> all = links();
    return std::find(all.begin(), all.end(), handler) != all.end();
}

void CanvasInputChain::updateCursor(QPointF point)
{
    if (!m_viewport)
        return;
    std::optional<Qt::CursorShape> shape;
    if (links)
        for (CanvasInputHandler *link : links())
            if (link && (shape = link->cursorAt(point)))
                break;
    if (!shape && cursor)
        shape = cursor(point);
    if (shape)
        m_viewport->setCursor(*shape);
    else
        m_viewport->unsetCursor();
}

bool CanvasInputChain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_viewport)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        const CanvasMouse at{mouse->position(), event->type() == QEvent::MouseButtonDblClick ? 2 : 1,
                             mouse->modifiers()};
        // Drops a grab whose release did not arrive, before a new taker is sought.
        m_grab = nullptr;
        if (links)
            for (CanvasInputHandler *link : links())
                if (link && link->press(at)) {
                    m_grab = link;
                    return true;
                }
        return false;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const CanvasMouse at{mouse->position(), 1, mouse->modifiers()};
        if ((mouse->buttons() & Qt::LeftButton) && isLink(m_grab)) {
            m_grab->drag(at);
            return true;
        }
        // A left drag whose taker has since left the links goes on to the page view but leaves the
        // cursor alone.
        if (!(mouse->buttons() & Qt::LeftButton) || !m_grab)
            updateCursor(at.point);
        return false;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        const CanvasMouse at{mouse->position(), 1, mouse->modifiers()};
        // Emptied before release() runs, so an event arriving during that call finds no grab.
        CanvasInputHandler *grab = std::exchange(m_grab, nullptr);
        if (isLink(grab)) {
            grab->release(at);
            updateCursor(at.point);
            return true;
        }
        if (beforePageViewRelease)
            beforePageViewRelease(at);
        return false;
    }
    default:
        return false;
    }
}
