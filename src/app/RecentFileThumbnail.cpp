#include "app/RecentFileThumbnail.h"

#include <algorithm>
#include <utility>

QSizeF recentThumbnailSize(const QSizeF &cropBox, int rotation)
{
    double w = cropBox.width();
    double h = cropBox.height();
    if (w <= 0 || h <= 0)
        return {};
    if (((rotation % 360) + 360) % 180 != 0)
        std::swap(w, h);
    const double s = std::min(192 / w, 248 / h);
    return {w * s, h * s};
}

QImage renderRecentThumbnail(const QUrl &url)
{
    // Filled in once the PDF layer is available.
    Q_UNUSED(url);
    return {};
}
