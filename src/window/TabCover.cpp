#include "window/TabCover.h"

#include <algorithm>
#include <cmath>

namespace {

// The grey the darkest ink is taken to, and the most any ink is deepened: a lone speck on an
// empty page must not turn into a black blot.
constexpr int kDarkestInk = 64;
constexpr double kMaxStretch = 8.0;
// Lighter than this everywhere is an empty page.
constexpr int kPaper = 250;

} // namespace

platform::RenderKey tabCoverKey(const platform::PdfDocument &document, double devicePixelRatio)
{
    const QSize pixels(int(std::lround(36 * devicePixelRatio)), int(std::lround(44 * devicePixelRatio)));
    return platform::RenderKey::fitted(document.id(), 0, pixels, platform::PdfBox::Crop);
}

QImage withDeepenedInk(const QImage &image)
{
    if (image.isNull())
        return image;
    QImage result = image.convertToFormat(QImage::Format_RGB32);
    int darkest = 255;
    for (int y = 0; y < result.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(result.constScanLine(y));
        for (int x = 0; x < result.width(); ++x)
            darkest = std::min(darkest, qGray(line[x]));
    }
    if (darkest <= kDarkestInk || darkest >= kPaper)
        return image;
    const double stretch = std::min(kMaxStretch, double(255 - kDarkestInk) / double(255 - darkest));
    const auto deepen = [stretch](int channel) {
        return std::max(0, 255 - qRound((255 - channel) * stretch));
    };
    for (int y = 0; y < result.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x)
            line[x] = qRgb(deepen(qRed(line[x])), deepen(qGreen(line[x])), deepen(qBlue(line[x])));
    }
    result.setDevicePixelRatio(image.devicePixelRatio());
    return result;
}
