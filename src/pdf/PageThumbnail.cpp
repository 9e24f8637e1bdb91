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

double pageThumbnailAspect(const QSizeF &shownMediaBox)
{
    if (shownMediaBox.width() > 0 && shownMediaBox.height() > 0)
        return shownMediaBox.height() / shownMediaBox.width();
    return 1.414;
}
