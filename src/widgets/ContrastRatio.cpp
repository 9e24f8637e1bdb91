/*
 * Measures contrast between colours and shifts a colour's lightness until it reads well enough. A
 * translucent colour is first blended over each background, since luminance ignores alpha, and the
 * worst background decides. withContrast builds on that measure: it picks a direction, then
 * bisects the lightness.
 */
#include "widgets/ContrastRatio.h"

#include <algorithm>
#include <cmath>

namespace {

// Undoes the sRGB curve, as luminance is a weighted sum of linear light: a channel of 0.5 counts
// as about 0.214.
double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

} // namespace

double relativeLuminance(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

double contrastRatio(const QColor &a, const QColor &b)
{
    const double first = relativeLuminance(a) + 0.05;
    const double second = relativeLuminance(b) + 0.05;
    return std::max(first, second) / std::min(first, second);
}

QColor blendedOver(const QColor &color, const QColor &background)
{
    const QColor over = color.toRgb();
    const QColor under = background.toRgb();
    const double alpha = over.alphaF();
    const auto mix = [alpha](double top, double bottom) { return float(top * alpha + bottom * (1 - alpha)); };
    return QColor::fromRgbF(mix(over.redF(), under.redF()), mix(over.greenF(), under.greenF()),
                            mix(over.blueF(), under.blueF()));
}

double leastContrast(const QColor &color, const QList<QColor> &backgrounds)
{
    // The greatest ratio there is, so with no backgrounds withContrast hands the colour back
    // unchanged.
    double least = 21;
    for (const QColor &background : backgrounds)
        least = std::min(least, contrastRatio(blendedOver(color, background), background));
    return least;
}

QColor withContrast(const QColor &color, const QList<QColor> &backgrounds, double ratio)
{
    if (leastContrast(color, backgrounds) >= ratio)
        return color;
    const QColor hsl = color.toHsl();
    // Greys have no hue (-1), which fromHslF does not take.
    const float hue = std::max(0.0f, hsl.hslHueF());
    const float saturation = hsl.hslSaturationF();
    const float alpha = hsl.alphaF();
    const auto at = [&](double lightness) {
        return QColor::fromHslF(hue, saturation, float(lightness), alpha).toRgb();
    };
    // Toward black or toward white: the end that reads better on the backgrounds.
    const double towards = leastContrast(at(0), backgrounds) >= leastContrast(at(1), backgrounds) ? 0 : 1;
    if (leastContrast(at(towards), backgrounds) < ratio)
        return at(towards);
    // The least step from the colour's own lightness that reaches the ratio.
    double reads = towards;
    double fails = hsl.lightnessF();
    // reads holds a lightness that reaches the ratio, fails one that does not, and each round
    // halves the gap, ten rounds at most. For a grey of 0.6 on white at 4.5:1, 0.3 and 0.45 pass
    // and 0.525 fails, so the search goes on between the last two. Returning reads keeps the
    // result on the passing side.
    while (std::abs(reads - fails) > 1.0 / 1024) {
        const double middle = (reads + fails) / 2;
        (leastContrast(at(middle), backgrounds) >= ratio ? reads : fails) = middle;
    }
    return at(reads);
}
