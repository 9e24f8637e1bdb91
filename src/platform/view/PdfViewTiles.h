// The page view's rendered pieces: a page at one render scale is cut into tiles (the whole page
// as one tile while it stays small), and rendered tiles live in a cache that keeps its bytes
// within a limit by dropping the tiles farthest from what is on screen first.
#pragma once

#include <QHash>
#include <QImage>
#include <QRect>

#include <functional>
#include <vector>

namespace platform {

struct TileKey {
    int page = 0;
    int scaleKey = 0; // render scale × 1000, rounded
    QRect area;       // pixels of the whole page image at that scale

    double renderScale() const { return scaleKey / 1000.0; }
    bool operator==(const TileKey &) const = default;
};

inline size_t qHash(const TileKey &key, size_t seed = 0) noexcept
{
    return qHashMulti(seed, key.page, key.scaleKey, key.area.x(), key.area.y(), key.area.width(),
                      key.area.height());
}

// The tiles covering a page image of pixelSize: one while the page has at most wholePagePixels,
// else squares of tileEdge pixels (smaller at the right and bottom edges).
std::vector<QRect> tileAreas(QSize pixelSize);
constexpr qint64 wholePagePixels = 2048LL * 2048LL;
constexpr int tileEdge = 1024;

struct Tile {
    QImage raw;   // as rendered
    QImage shown; // raw with the view's filter applied, ready to draw
    int filterVersion = 0;

    qint64 bytes() const;
};

class TileCache {
public:
    explicit TileCache(qint64 limitBytes) : m_limit(limitBytes) {}

    qint64 limit() const { return m_limit; }
    void setLimit(qint64 bytes) { m_limit = bytes; }
    qint64 bytes() const { return m_bytes; }
    int count() const { return int(m_tiles.size()); }

    Tile *find(const TileKey &key);
    void insert(const TileKey &key, Tile tile);
    void updateShown(const TileKey &key, QImage shown, int filterVersion);
    void clear();
    const QHash<TileKey, Tile> &tiles() const { return m_tiles; }

    // Drops the tiles with the largest distance until the cache is within its limit.
    void trim(const std::function<double(const TileKey &)> &distance);

private:
    qint64 m_limit;
    qint64 m_bytes = 0;
    QHash<TileKey, Tile> m_tiles;
};

} // namespace platform
