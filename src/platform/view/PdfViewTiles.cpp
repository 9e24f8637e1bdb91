/*
 * Splits a page image into rectangles, row by row from the top left, that cover it without
 * overlap.
 */
#include "platform/view/PdfViewTiles.h"

#include <algorithm>

namespace platform {

std::vector<QRect> tileAreas(QSize pixelSize)
{
    if (pixelSize.isEmpty())
        return {};
    // Widened before multiplying: 50000 x 50000 pixels would overflow an int.
    if (qint64(pixelSize.width()) * pixelSize.height() <= wholePagePixels)
        return {QRect(QPoint(0, 0), pixelSize)};
    std::vector<QRect> areas;
    // 2500 x 2000 gives columns of 1024, 1024, 452 and rows of 1024, 976: six tiles.
    for (int y = 0; y < pixelSize.height(); y += tileEdge)
        for (int x = 0; x < pixelSize.width(); x += tileEdge)
            areas.emplace_back(x, y, std::min(tileEdge, pixelSize.width() - x),
                               std::min(tileEdge, pixelSize.height() - y));
    return areas;
}

} // namespace platform
