/*
 * Ties a page index to a view that may go away: the index is checked against the open document at
 * each call, not at construction.
 */
#include "canvas/FieldResizeTarget.h"

#include "platform/view/PdfView.h"

#include <utility>

FieldResizeTarget::FieldResizeTarget(QString id, int pageIndex, const QRectF &bounds, platform::PdfView *view)
    : m_id(std::move(id)), m_pageIndex(pageIndex), m_bounds(bounds), m_view(view)
{
}

std::optional<int> FieldResizeTarget::pageIndex() const
{
    if (!m_view || !m_view->hasDocument() || m_pageIndex < 0 || m_pageIndex >= m_view->pageCount())
        return std::nullopt;
    return m_pageIndex;
}
