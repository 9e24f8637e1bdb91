// The page view's rendering: which tiles the viewport needs, nearest first, rendered on the
// view's own pool one or two at a time, and taken in only while they still match the view.
#include "platform/view/PdfView.h"

#include <QFutureWatcher>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

namespace platform {

double PdfView::renderScale() const
{
    return m_scale * viewport()->devicePixelRatioF();
}

std::vector<TileKey> PdfView::wantedTiles(int margin) const
{
    std::vector<std::pair<double, TileKey>> found;
    const double ratio = viewport()->devicePixelRatioF();
    const int scaleKey = int(std::lround(renderScale() * 1000));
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
        const QSizeF points = m_pages[size_t(page)].geometry.size;
        const QSize pixels(int(std::ceil(points.width() * scale - 0.001)),
                           int(std::ceil(points.height() * scale - 0.001)));
        for (const QRect &tile : tileAreas(pixels)) {
            const QRectF shown(frame.topLeft() + QPointF(tile.topLeft()) / ratio,
                               QSizeF(tile.size()) / ratio);
            if (!shown.intersects(area))
                continue;
            // Visible tiles before the margin's, each group by distance from the centre.
            const double distance =
                QLineF(shown.center(), centre).length() + (shown.intersects(port) ? 0 : 1e9);
            found.emplace_back(distance, TileKey{page, scaleKey, tile});
        }
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<TileKey> keys;
    keys.reserve(found.size());
    for (const auto &entry : found)
        keys.push_back(entry.second);
    return keys;
}

bool PdfView::isRenderComplete() const
{
    for (const TileKey &key : wantedTiles(0))
        if (!m_cache.tiles().contains(key))
            return false;
    return true;
}

void PdfView::scheduleRendering()
{
    if (m_scheduled || m_pages.empty())
        return;
    m_scheduled = true;
    // Once per turn of the event loop, however many scroll steps came in.
    QTimer::singleShot(0, this, [this] {
        m_scheduled = false;
        m_queue.clear();
        for (const TileKey &key : wantedTiles(viewport()->height() / 2))
            if (!m_cache.tiles().contains(key) && m_inFlight.value(key, -1) != m_generation)
                m_queue.push_back(key);
        dispatchRendering();
    });
}

void PdfView::dispatchRendering()
{
    constexpr int maxInFlight = 2;
    int running = 0;
    for (int generation : std::as_const(m_inFlight))
        running += generation == m_generation ? 1 : 0;
    while (running < maxInFlight && !m_queue.empty()) {
        const TileKey key = m_queue.front();
        m_queue.erase(m_queue.begin());
        if (m_cache.tiles().contains(key) || m_inFlight.value(key, -1) == m_generation)
            continue;
        const int generation = m_generation;
        m_inFlight.insert(key, generation);
        ++running;
        const PdfDocument document = *m_document;
        const PageImageFilter filter = m_filter;
        const int filterVersion = m_filterVersion;
        auto *watcher = new QFutureWatcher<Tile>(this);
        connect(watcher, &QFutureWatcher<Tile>::finished, this, [this, watcher, key, generation] {
            watcher->deleteLater();
            tileArrived(key, generation, watcher->result());
        });
        watcher->setFuture(QtConcurrent::run(&m_pool, [document, key, filter, filterVersion] {
            Tile tile;
            try {
                tile.raw = document.page(key.page).render(key.renderScale(), key.area);
            } catch (const PdfError &) {
                // A page MuPDF cannot draw stays a placeholder.
                tile.raw = QImage(key.area.size(), QImage::Format_RGB888);
                tile.raw.fill(Qt::white);
            }
            // Kept in the painter's own format; without a filter the shown image shares its pixels.
            tile.raw = tile.raw.convertToFormat(QImage::Format_RGB32);
            tile.shown = filter.apply(tile.raw).convertToFormat(QImage::Format_RGB32);
            tile.filterVersion = filterVersion;
            return tile;
        }));
    }
}

void PdfView::tileArrived(const TileKey &key, int generation, Tile tile)
{
    if (m_inFlight.value(key, -2) == generation)
        m_inFlight.remove(key);
    const int scaleKey = int(std::lround(renderScale() * 1000));
    // Late results of an old document, page content or zoom are dropped.
    if (generation == m_generation && key.scaleKey == scaleKey && key.page < pageCount() &&
        !tile.raw.isNull()) {
        tile.raw.setDevicePixelRatio(1);
        m_cache.insert(key, std::move(tile));
        m_cache.trim([this](const TileKey &k) { return tileDistance(k); });
        viewport()->update();
        emit tileRendered();
    }
    dispatchRendering();
}

double PdfView::tileDistance(const TileKey &key) const
{
    const int scaleKey = int(std::lround(renderScale() * 1000));
    if (key.page >= pageCount())
        return 1e18;
    const QRectF frame = pageRect(key.page);
    const QRectF shown(frame.topLeft() + QPointF(key.area.topLeft()) * (m_scale / key.renderScale()),
                       QSizeF(key.area.size()) * (m_scale / key.renderScale()));
    const QRectF port(QPointF(0, 0), viewport()->size());
    double dx = std::max({port.left() - shown.right(), 0.0, shown.left() - port.right()});
    double dy = std::max({port.top() - shown.bottom(), 0.0, shown.top() - port.bottom()});
    double distance = std::hypot(dx, dy);
    // Stand-ins of another zoom go before any tile of the current one.
    if (key.scaleKey != scaleKey)
        distance += 1e12;
    return distance;
}

} // namespace platform
