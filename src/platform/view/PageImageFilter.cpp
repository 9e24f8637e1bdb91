/*
 * Recolours images and single colours, by inverting them or through a sepia matrix. Both apply
 * overloads build the same SepiaMix from intensity, so a background and an image pixel of one
 * colour come out alike under sepia.
 */
#include "platform/view/PageImageFilter.h"

#include <algorithm>

namespace platform {

namespace {

// The classic sepia matrix, mixed with the original colour at intensity.
struct SepiaMix {
    double m[3][3];

    explicit SepiaMix(double intensity)
    {
        static const double tone[3][3] = {
            {0.393, 0.769, 0.189}, {0.349, 0.686, 0.168}, {0.272, 0.534, 0.131}};
        const double k = std::clamp(intensity, 0.0, 1.0);
        // Blends the tone with the identity matrix: k = 0 leaves colours as they are; at 0.5 red
        // keeps 0.5 * 0.393 + 0.5 = 0.6965 of itself.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                m[r][c] = k * tone[r][c] + (r == c ? 1.0 - k : 0.0);
    }

    void operator()(int &red, int &green, int &blue) const
    {
        const int in[3] = {red, green, blue};
        int out[3];
        // No weight is negative, so only the top needs a limit: white at full tone gives red 345,
        // cut to 255, and blue 239.
        for (int r = 0; r < 3; ++r)
            out[r] = std::min(255, int(m[r][0] * in[0] + m[r][1] * in[1] + m[r][2] * in[2] + 0.5));
        red = out[0];
        green = out[1];
        blue = out[2];
    }
};

} // namespace

QImage PageImageFilter::apply(const QImage &image) const
{
    if (kind == Kind::None || image.isNull())
        return image;
    if (kind == Kind::Invert) {
        QImage result = image;
        result.invertPixels();
        return result;
    }
    // The loop below steps three bytes a pixel, so other formats are converted first, which drops
    // alpha.
    QImage result =
        image.format() == QImage::Format_RGB888 ? image : image.convertToFormat(QImage::Format_RGB888);
    result.detach();
    const SepiaMix mix(intensity);
    for (int y = 0; y < result.height(); ++y) {
        uchar *row = result.scanLine(y);
        for (int x = 0; x < result.width(); ++x) {
            uchar *p = row + 3 * x;
            int r = p[0], g = p[1], b = p[2];
            mix(r, g, b);
            p[0] = uchar(r);
            p[1] = uchar(g);
            p[2] = uchar(b);
        }
    }
    return result;
}

QColor PageImageFilter::apply(const QColor &color) const
{
    if (kind == Kind::None)
        return color;
    int r = color.red(), g = color.green(), b = color.blue();
    if (kind == Kind::Invert)
        return QColor(255 - r, 255 - g, 255 - b, color.alpha());
    const SepiaMix mix(intensity);
    mix(r, g, b);
    return QColor(r, g, b, color.alpha());
}

} // namespace platform
