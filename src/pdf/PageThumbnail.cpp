#include "pdf/PageThumbnail.h"

#include <algorithm>
#include <utility>

namespace {

bool isQuarterTurn(int rotation)
{
    return ((rotation % 360) + 360) % 180 != 0;
}

} // namespace

QSizeF fittedThumbnailSize(const QSizeF &cropBox, int rotation, const QSizeF &bounds)
{
    double w = cropBox.width();
    double h = cropBox.height();
    if (w <= 0 || h <= 0)
        return {};
    if (isQuarterTurn(rotation))
        std::swap(w, h);
    const double s = std::min(bounds.width() / w, bounds.height() / h);
    return {w * s, h * s};
}

double pageThumbnailAspect(const QSizeF &mediaBox)
{
    if (mediaBox.width() > 0 && mediaBox.height() > 0)
        return mediaBox.height() / mediaBox.width();
    return 1.414;
}
