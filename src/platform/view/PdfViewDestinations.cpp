// The page view's part that takes the reader to a link's destination.
#include "platform/view/PdfView.h"

#include "platform/view/ShownDestination.h"

#include <QScrollBar>

#include <cmath>
#include <utility>

namespace platform {

void PdfView::goToDestination(const PdfDestination &destination)
{
    if (destination.page < 0 || destination.page >= pageCount())
        return;
    // What the view's top-left corner shows now, on the page there: the coordinates the
    // destination leaves null keep it.
    const QPointF corner(0, 0);
    const QPointF kept = convertToPage(corner, pageAt(corner, true));
    showDestination(destination, kept);
    // A page not measured yet stands in at page one's size and turn: it is shown again once its
    // own geometry arrives, unless the reader has moved on by then.
    m_pendingDestination.reset();
    if (!isPageMeasured(destination.page))
        m_pendingDestination = PendingDestination{destination, kept};
}

bool PdfView::isPageMeasured(int index) const
{
    // Page one is read first, the others in order after it.
    return index >= 0 && index < pageCount() - m_unreadPages;
}

void PdfView::showDestination(const PdfDestination &destination, QPointF kept)
{
    const int index = destination.page;
    goToPage(index);
    const ShownDestination shown = ShownDestination::of(geometryOf(index), destination, kept);
    const QRectF frame = pageRect(index);
    m_quietScroll = true;
    verticalScrollBar()->setValue(verticalScrollBar()->value() +
                                  int(std::lround(frame.top() + shown.top * pixelsPerPoint())));
    // A page no wider than the viewport stays whole in view, centred as goToPage left it.
    if (frame.width() > viewport()->width() + 0.5)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() +
                                        int(std::lround(frame.left() + shown.left * pixelsPerPoint())));
    m_quietScroll = false;
}

void PdfView::showPendingDestination()
{
    if (m_pendingDestination && isPageMeasured(m_pendingDestination->destination.page)) {
        const PendingDestination pending = *std::exchange(m_pendingDestination, std::nullopt);
        if (pending.destination.page < pageCount())
            showDestination(pending.destination, pending.kept);
    }
}

} // namespace platform
