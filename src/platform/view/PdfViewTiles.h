// The page view's rendered pieces: a page at one render scale is cut into tiles (the whole page
// as one tile while it stays small). Rendered tiles live in the render service's cache.
#pragma once

#include <QRect>

#include <vector>

namespace platform {

// The tiles covering a page image of pixelSize: one while the page has at most wholePagePixels,
// else squares of tileEdge pixels (smaller at the right and bottom edges).
std::vector<QRect> tileAreas(QSize pixelSize);
constexpr qint64 wholePagePixels = 2048LL * 2048LL;
constexpr int tileEdge = 1024;

} // namespace platform
