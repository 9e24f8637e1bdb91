// The page view's rendering: which tiles the viewport needs, nearest first, asked of the render
// service (visible ones before the margin's), and what no longer matches the view withdrawn.
#include "platform/view/PdfView.h"

#include "platform/pdf/render/RenderService.h"

#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

double PdfView::renderScale() const
{
    return pixelsPerPoint() * viewport()->devicePixelRatioF();
}

QSize PdfView::pagePixels(int page, double scale) const
{
    const QSizeF points = geometryOf(page).size;
    return {int(std::ceil(points.width() * scale - 0.001)), int(std::ceil(points.height() * scale - 0.001))};
}

std::vector<PdfView::WantedTile> PdfView::wantedTiles(int margin) const
{
    std::vector<WantedTile> found;
    if (!m_document)
        return found;
    const double ratio = viewport()->devicePixelRatioF();
    const int scaleKey = renderScaleKey(renderScale());
    const double scale = scaleKey / 1000.0;
    const QRectF port(QPointF(0, 0), viewport()->size());
    const QRectF area = port.adjusted(0, -margin, 0, margin);
    const QPointF centre = port.center();
    std::vector<int> pages;
    if (m_displayMode == DisplayMode::SinglePage) {
        if (m_currentPage >= 0)
            pages.push_back(m_currentPage);
    } else {
        const QRectF wide = area.translated(contentOffset());
        auto it = std::lower_bound(m_pages.begin(), m_pages.end(), wide.top(),
                                   [](const PageSlot &slot, double y) { return slot.frame.bottom() < y; });
        for (; it != m_pages.end() && it->frame.top() <= wide.bottom(); ++it)
            pages.push_back(int(it - m_pages.begin()));
    }
    for (int page : pages) {
        const QRectF frame = pageRect(page);
        for (const QRect &tile : tileAreas(pagePixels(page, scale))) {
            const QRectF shown(frame.topLeft() + QPointF(tile.topLeft()) / ratio,
                               QSizeF(tile.size()) / ratio);
            if (!shown.intersects(area))
                continue;
            const bool visible = shown.intersects(port);
            found.push_back({RenderKey{m_document->id(), page, scaleKey, tile},
                             QLineF(shown.center(), centre).length(), visible});
        }
    }
    // Visible tiles before the margin's, each group by distance from the centre.
    std::stable_sort(found.begin(), found.end(), [](const WantedTile &a, const WantedTile &b) {
        if (a.visible != b.visible)
            return a.visible;
        return a.distance < b.distance;
    });
    return found;
}

bool PdfView::isRenderComplete() const
{
    for (const WantedTile &tile : wantedTiles(0))
        if (!m_renderer.isFresh(*m_document, tile.key))
            return false;
    return true;
}

bool PdfView::isVisibleRenderPending() const
{
    for (const WantedTile &tile : wantedTiles(0))
        if (m_renderer.isRequested(tile.key) && !m_renderer.isFresh(*m_document, tile.key))
            return true;
    return false;
}

void PdfView::scheduleRendering()
{
    if (m_scheduled || m_pages.empty())
        return;
    m_scheduled = true;
    // Once per turn of the event loop, however many scroll steps came in.
    QTimer::singleShot(0, this, [this] {
        m_scheduled = false;
        requestTiles();
    });
}

void PdfView::requestTiles()
{
    if (!m_document || m_pages.empty()) {
        m_renderer.withdrawAll();
        return;
    }
    // Visible tiles always; those of two screens above and below (drawn two at a time, they keep
    // ahead of a steady scroll) only while they fit in the cache beside them, or they would push
    // each other out as they arrive.
    const RenderCache &cache = RenderService::instance().cache();
    const qint64 room =
        m_renderer.limit() >= 0 ? std::min(m_renderer.limit(), cache.cacheLimit()) : cache.cacheLimit();
    std::vector<WantedTile> wanted = wantedTiles(2 * viewport()->height());
    qint64 bytes = 0;
    auto end = std::find_if(wanted.begin(), wanted.end(), [&](const WantedTile &tile) {
        bytes += qint64(tile.key.area.width()) * tile.key.area.height() * 4;
        return !tile.visible && bytes > room;
    });
    wanted.erase(end, wanted.end());
    QSet<RenderKey> keep;
    for (const WantedTile &tile : wanted)
        keep.insert(tile.key);
    // Scrolled away from, zoomed past or of another document: superseded.
    m_renderer.withdrawIf([&keep](const RenderKey &key) { return !keep.contains(key); });
    for (const WantedTile &tile : wanted)
        if (!m_renderer.isFresh(*m_document, tile.key))
            m_renderer.request(*m_document, tile.key,
                               tile.visible ? RenderPriority::VisibleTile : RenderPriority::Prefetch,
                               tile.distance);
    m_renderer.setShownPages(m_document, visiblePages());
    measureWhenShown();
}

void PdfView::tileArrived(const RenderKey &key, const QImage &image)
{
    if (!m_document || key.document != m_document->id())
        return;
    // A page gone from the document waits for the layout that follows the change.
    if (!image.isNull()) {
        // Only where the tile shows, with the page's edge: a tile of the margin paints nothing.
        const QRect shown = tileRect(key).toAlignedRect().adjusted(-2, -2, 2, 2) & viewport()->rect();
        if (!shown.isEmpty())
            viewport()->update(shown);
        emit tileRendered();
        // Drawn from an older revision of the document: asked for again.
        if (!m_renderer.isFresh(*m_document, key))
            scheduleRendering();
    }
    // After the paint is asked for: reading the other pages' sizes starts behind it.
    measureWhenShown();
}

void PdfView::dropTilesOffGrid(int page)
{
    if (!m_document)
        return;
    const auto offGrid = [this, page](const RenderKey &key) {
        if (key.page != page || key.scaleKey <= 0)
            return false;
        const std::vector<QRect> grid = tileAreas(pagePixels(page, key.scale()));
        return std::find(grid.begin(), grid.end(), key.area) == grid.end();
    };
    m_renderer.withdrawIf(offGrid);
    RenderCache &cache = RenderService::instance().cache();
    for (const RenderKey &key : cache.keysOf(m_document->id(), page))
        if (offGrid(key))
            cache.remove(key);
}

QRectF PdfView::tileRect(const RenderKey &key) const
{
    if (key.page >= pageCount() || key.scaleKey <= 0)
        return {};
    const double toView = pixelsPerPoint() / key.scale();
    const QRectF frame = pageRect(key.page);
    return {frame.topLeft() + QPointF(key.area.topLeft()) * toView, QSizeF(key.area.size()) * toView};
}

double PdfView::tileDistance(const RenderKey &key) const
{
    // Another document's tiles, or any tile while the view is hidden (another tab), are out of sight.
    if (!m_document || key.document != m_document->id() || !isVisible() || key.page >= pageCount())
        return std::numeric_limits<double>::infinity();
    const QRectF shown = tileRect(key);
    const QRectF port(QPointF(0, 0), viewport()->size());
    const double dx = std::max({port.left() - shown.right(), 0.0, shown.left() - port.right()});
    const double dy = std::max({port.top() - shown.bottom(), 0.0, shown.top() - port.bottom()});
    double distance = std::hypot(dx, dy);
    // Stand-ins of another zoom go before any tile of the current one.
    if (key.scaleKey != renderScaleKey(renderScale()))
        distance += 1e12;
    return distance;
}

} // namespace platform
