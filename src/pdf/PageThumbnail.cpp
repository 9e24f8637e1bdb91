#include "pdf/PageThumbnail.h"

#include "platform/pdf/PageRotation.h"

#include <algorithm>

QSizeF fittedThumbnailSize(const QSizeF &cropBox, int rotation, const QSizeF &bounds)
{
    if (cropBox.width() <= 0 || cropBox.height() <= 0)
        return {};
    const QSizeF shown = platform::turnedSize(cropBox, rotation);
    const double s = std::min(bounds.width() / shown.width(), bounds.height() / shown.height());
    return shown * s;
}

double pageThumbnailAspect(const QSizeF &shownPage)
{
    if (shownPage.width() > 0 && shownPage.height() > 0)
        return shownPage.height() / shownPage.width();
    return 1.414;
}
