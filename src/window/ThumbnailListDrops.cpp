/*
 * Handles drags over the page list: pages moved within it and files dropped onto it. The drag
 * events sort by payload, page format before URLs, and keep one of two marks up to date, the
 * indicator placed from m_pageDropTarget or the frame over the viewport. A drop ends in movePage
 * or acceptFiles, which clear their mark first and then check whether the tab can be edited. A
 * page target is a gap, not a page: 0 lies before the first row and rowCount() after the last.
 */
#include "window/ThumbnailListView.h"

#include "document/DocumentEdits.h"
#include "document/DocumentTab.h"
#include "pagetools/PageDragPayload.h"
#include "window/FileDropFrame.h"
#include "window/PageDropIndicator.h"
#include "window/ThumbnailCardView.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>

namespace {

// The drop indicator's top lies this far above the top of the box it marks.
constexpr double kIndicatorRise = 9.5;

} // namespace

void ThumbnailListView::placeDropIndicator()
{
    if (!m_pageDropTarget || m_objects.empty()) {
        m_indicator->hide();
        return;
    }
    const int target = *m_pageDropTarget;
    const int width = int(thumbWidth());
    int boxTop = m_endZoneTop;
    // A target outside the rows, rowCount() among them, keeps the end zone's top.
    if (target >= 0 && target < rowCount())
        boxTop = m_tops[size_t(target)] + ThumbnailCardView::kMargin;
    m_indicator->setGeometry((m_content->width() - width) / 2, int(boxTop - kIndicatorRise), width,
                             PageDropIndicator::kHeight);
    m_indicator->show();
    m_indicator->raise();
}

bool ThumbnailListView::movePage(const std::optional<QList<qint64>> &indices, int target)
{
    // Before the checks, so a refused drop takes the indicator away too.
    m_pageDropTarget.reset();
    placeDropIndicator();
    if (!m_interactive || !m_tab || m_tab->editLockReason())
        return false;
    if (!indices || indices->isEmpty())
        return false;
    const qint64 source = indices->first();
    // Both gaps beside a page leave it where it is: index 2 dropped at 2 or 3 does not move.
    if (source == target || source + 1 == target)
        return false;
    DocumentTab &tab = *m_tab;
    const int count = tab.document().pageCount();
    if (source < 0 || source >= count || target < 0 || target > count)
        return false;
    const int from = int(source);
    // Taking the page out shifts the later ones down by one: from 1 to gap 4 ends at index 3, from
    // 3 to gap 1 at index 1.
    const int to = from < target ? target - 1 : target;
    if (!tab.edits().movePage(m_sync, from, to))
        return false;
    tab.setCurrentPageIndex(to);
    return true;
}

void ThumbnailListView::updateDropTarget(int target, bool isTargeted)
{
    // Leaving clears only the target it names, so a late leave from one row does not wipe out a
    // newer target.
    if (isTargeted)
        m_pageDropTarget = target;
    else if (m_pageDropTarget == target)
        m_pageDropTarget.reset();
    placeDropIndicator();
}

bool ThumbnailListView::acceptFiles(const QList<QUrl> &urls)
{
    updateFileDropTargeting(false);
    if (!m_tab || m_tab->editLockReason())
        return false;
    return m_tab->edits().appendDroppedPDFs(m_sync, urls);
}

void ThumbnailListView::updateFileDropTargeting(bool hovering)
{
    m_isDropTargeted = hovering && m_tab && !m_tab->editLockReason();
    m_fileFrame->setGeometry(viewport()->geometry());
    m_fileFrame->setVisible(m_isDropTargeted);
    m_fileFrame->raise();
}

bool ThumbnailListView::canDragPages() const
{
    return m_interactive && m_tab && !m_tab->isWritingDocument();
}

void ThumbnailListView::startDrag(ThumbnailCardView *card)
{
    if (!canDragPages())
        return;
    // The payload is made as the drag begins, from the card's index at that moment.
    auto *drag = new QDrag(card);
    drag->setMimeData(PageDragPayload{{card->pageIndex()}}.toMimeData());
    drag->setPixmap(card->grab());
    drag->setHotSpot(card->mapFromGlobal(QCursor::pos()));
    drag->exec(Qt::MoveAction);
    // exec returns once the drag is over; a target still set then, as after a cancelled drag, is
    // cleared here.
    updateDropTarget(m_pageDropTarget.value_or(-1), false);
}

std::optional<int> ThumbnailListView::dropTargetAt(const QPoint &viewportPoint) const
{
    const QPoint at = m_content->mapFrom(viewport(), viewportPoint);
    if (m_objects.empty())
        return std::nullopt;
    // The width does not depend on the aspect, so 1 serves for every row.
    const int width = ThumbnailCardView::sizeFor(thumbWidth(), 1).width();
    const int left = (viewport()->width() - width) / 2;
    const int row = rowAt(at.y() + kCardSpacing / 2 + 1);
    const int lastBottom =
        m_tops.back() + ThumbnailCardView::sizeFor(thumbWidth(), m_aspects.back()).height() - 1;
    // A card takes the drop over its frame and the half gaps around it.
    for (int near : {row - 1, row, row + 1}) {
        if (near < 0 || near >= rowCount())
            continue;
        const QRect frame(left, m_tops[size_t(near)], width,
                          ThumbnailCardView::sizeFor(thumbWidth(), m_aspects[size_t(near)]).height());
        if (frame.adjusted(-kPaddingX, -kCardSpacing / 2 - 1, kPaddingX, kCardSpacing / 2 + 1).contains(at))
            return near;
    }
    // Reached only outside the cards' zones: from the last card's bottom down, at any x, the drop
    // goes to the end.
    if (at.y() >= lastBottom)
        return rowCount();
    return std::nullopt;
}

void ThumbnailListView::dragEnterEvent(QDragEnterEvent *event)
{
    dragMoveEvent(event);
}

void ThumbnailListView::dragMoveEvent(QDragMoveEvent *event)
{
    const QMimeData *data = event->mimeData();
    if (data->hasFormat(PageDragPayload::mimeType())) {
        const std::optional<int> target =
            m_interactive ? dropTargetAt(event->position().toPoint()) : std::nullopt;
        if (!target) {
            // With no target set, -1 matches nothing and the indicator merely stays hidden.
            updateDropTarget(m_pageDropTarget.value_or(-1), false);
            event->ignore();
            return;
        }
        updateDropTarget(*target, true);
        event->acceptProposedAction();
    } else if (data->hasUrls()) {
        updateFileDropTargeting(true);
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void ThumbnailListView::dragLeaveEvent(QDragLeaveEvent *)
{
    updateDropTarget(m_pageDropTarget.value_or(-1), false);
    updateFileDropTargeting(false);
}

void ThumbnailListView::dropEvent(QDropEvent *event)
{
    const QMimeData *data = event->mimeData();
    bool taken = false;
    if (data->hasFormat(PageDragPayload::mimeType())) {
        const std::optional<int> target = dropTargetAt(event->position().toPoint());
        const std::optional<PageDragPayload> payload = PageDragPayload::fromMimeData(data);
        // A missing payload or target still goes through movePage, which refuses it after clearing
        // the indicator.
        taken = movePage(payload ? std::optional(payload->indices) : std::nullopt, target.value_or(-1));
    } else if (data->hasUrls()) {
        taken = acceptFiles(data->urls());
    }
    if (taken)
        event->acceptProposedAction();
    else
        event->ignore();
}
