#include "platform/view/PdfViewTiles.h"

#include <algorithm>

namespace platform {

std::vector<QRect> tileAreas(QSize pixelSize)
{
    if (pixelSize.isEmpty())
        return {};
    if (qint64(pixelSize.width()) * pixelSize.height() <= wholePagePixels)
        return {QRect(QPoint(0, 0), pixelSize)};
    std::vector<QRect> areas;
    for (int y = 0; y < pixelSize.height(); y += tileEdge)
        for (int x = 0; x < pixelSize.width(); x += tileEdge)
            areas.emplace_back(x, y, std::min(tileEdge, pixelSize.width() - x),
                               std::min(tileEdge, pixelSize.height() - y));
    return areas;
}

qint64 Tile::bytes() const
{
    qint64 total = raw.sizeInBytes();
    if (shown.cacheKey() != raw.cacheKey())
        total += shown.sizeInBytes();
    return total;
}

Tile *TileCache::find(const TileKey &key)
{
    auto it = m_tiles.find(key);
    return it == m_tiles.end() ? nullptr : &it.value();
}

void TileCache::insert(const TileKey &key, Tile tile)
{
    if (Tile *old = find(key))
        m_bytes -= old->bytes();
    m_bytes += tile.bytes();
    m_tiles.insert(key, std::move(tile));
}

void TileCache::updateShown(const TileKey &key, QImage shown, int filterVersion)
{
    Tile *tile = find(key);
    if (!tile)
        return;
    m_bytes -= tile->bytes();
    tile->shown = std::move(shown);
    tile->filterVersion = filterVersion;
    m_bytes += tile->bytes();
}

void TileCache::clear()
{
    m_tiles.clear();
    m_bytes = 0;
}

void TileCache::trim(const std::function<double(const TileKey &)> &distance)
{
    if (m_bytes <= m_limit)
        return;
    std::vector<std::pair<double, TileKey>> order;
    order.reserve(size_t(m_tiles.size()));
    for (auto it = m_tiles.cbegin(); it != m_tiles.cend(); ++it)
        order.emplace_back(distance(it.key()), it.key());
    std::sort(order.begin(), order.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    for (const auto &entry : order) {
        if (m_bytes <= m_limit)
            break;
        auto it = m_tiles.find(entry.second);
        m_bytes -= it->bytes();
        m_tiles.erase(it);
    }
}

} // namespace platform
