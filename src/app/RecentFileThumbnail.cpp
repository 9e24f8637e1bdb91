#include "app/RecentFileThumbnail.h"

#include "platform/PdfDocument.h"
#include "platform/PdfPage.h"

#include <algorithm>
#include <utility>

namespace {

bool isQuarterTurn(int rotation)
{
    return ((rotation % 360) + 360) % 180 != 0;
}

} // namespace

QSizeF recentThumbnailSize(const QSizeF &cropBox, int rotation)
{
    double w = cropBox.width();
    double h = cropBox.height();
    if (w <= 0 || h <= 0)
        return {};
    if (isQuarterTurn(rotation))
        std::swap(w, h);
    const double s = std::min(192 / w, 248 / h);
    return {w * s, h * s};
}

QImage renderRecentThumbnail(const QUrl &url)
{
    if (!url.isLocalFile())
        return {};
    try {
        const platform::PdfDocument document = platform::PdfDocument::fromFile(url.toLocalFile());
        // A locked document shows no page without its password, and a thumbnail asks for none.
        if (document.needsPassword() || document.pageCount() < 1)
            return {};
        const platform::PdfPage page = document.page(0);
        const QSizeF crop = page.box(platform::PdfBox::Crop).size();
        const QSizeF size = recentThumbnailSize(crop, page.rotation());
        if (size.isEmpty())
            return {};
        // The page renders with its rotation applied, so its shown width is the crop box's height
        // for a quarter turn.
        const double shownWidth = isQuarterTurn(page.rotation()) ? crop.height() : crop.width();
        QImage image = page.render(size.width() / shownWidth);
        image.setDevicePixelRatio(2);
        return image;
    } catch (const platform::PdfError &) {
        return {};
    }
}
