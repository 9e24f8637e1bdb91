#include "pdf/PageThumbnail.h"

#include "platform/pdf/PdfPage.h"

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

namespace {

QImage renderFitted(const platform::PdfDocument &document, int index, const QSizeF &bounds,
                    double devicePixelRatio)
{
    try {
        if (index < 0 || index >= document.pageCount())
            return {};
        const platform::PdfPage page = document.page(index);
        const QSizeF crop = page.box(platform::PdfBox::Crop).size();
        const QSizeF size = fittedThumbnailSize(crop, page.rotation(), bounds * devicePixelRatio);
        if (size.isEmpty())
            return {};
        // The page renders with its rotation applied, so its shown width is the crop box's height
        // for a quarter turn.
        const double shownWidth = isQuarterTurn(page.rotation()) ? crop.height() : crop.width();
        QImage image = page.render(size.width() / shownWidth);
        image.setDevicePixelRatio(devicePixelRatio);
        return image;
    } catch (const platform::PdfError &) {
        return {};
    }
}

} // namespace

QImage renderFirstPageThumbnail(const platform::PdfDocument &document, const QSizeF &bounds,
                                double devicePixelRatio)
{
    return renderFitted(document, 0, bounds, devicePixelRatio);
}

double pageThumbnailAspect(const QSizeF &mediaBox)
{
    if (mediaBox.width() > 0 && mediaBox.height() > 0)
        return mediaBox.height() / mediaBox.width();
    return 1.414;
}

QImage renderPageThumbnail(const platform::PdfDocument &document, int index, double thumbWidth)
{
    double aspect = 1.414;
    try {
        if (index >= 0 && index < document.pageCount())
            aspect = pageThumbnailAspect(document.page(index).box(platform::PdfBox::Media).size());
    } catch (const platform::PdfError &) {
        return {};
    }
    return renderFitted(document, index, {thumbWidth, thumbWidth * aspect}, 2);
}
