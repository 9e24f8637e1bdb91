#include "PageImageRegions.h"

#include <QColor>

#include <algorithm>
#include <cstdlib>

namespace testsupport {

namespace {

bool inked(QRgb pixel)
{
    return std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)}) < 230;
}

} // namespace

QImage shownRegion(const QImage &page, const QRectF &shown, double scale, int margin)
{
    const QRect pixels = QRectF(shown.topLeft() * scale, shown.size() * scale)
                             .toAlignedRect()
                             .adjusted(-margin, -margin, margin, margin);
    return page.convertToFormat(QImage::Format_RGB32).copy(pixels);
}

QRect inkBounds(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QRect bounds;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            if (inked(rgb.pixel(x, y)))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

int clearlyDifferingPerMille(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return 1000;
    const QImage p = a.convertToFormat(QImage::Format_RGB32), q = b.convertToFormat(QImage::Format_RGB32);
    int withInk = 0, differing = 0;
    for (int y = 0; y < p.height(); ++y) {
        for (int x = 0; x < p.width(); ++x) {
            const QRgb u = p.pixel(x, y), v = q.pixel(x, y);
            if (!inked(u) && !inked(v))
                continue;
            ++withInk;
            const int d = std::max({std::abs(qRed(u) - qRed(v)), std::abs(qGreen(u) - qGreen(v)),
                                    std::abs(qBlue(u) - qBlue(v))});
            if (d > 96)
                ++differing;
        }
    }
    return withInk == 0 ? 1000 : differing * 1000 / withInk;
}

} // namespace testsupport
