// How well one colour reads on another, as the accessibility guidelines measure it: the ratio of
// the two colours' relative luminances (each plus 0.05), from 1 (none) to 21 (black on white).
// Body text wants at least 4.5.
#pragma once

#include <QColor>
#include <QList>

inline constexpr double kReadableContrast = 4.5;
// What colours of text aim at: a little above 4.5:1, as the thin strokes of small text never quite
// take the full colour.
inline constexpr double kReadableContrastAim = kReadableContrast + 0.5;
// What tells a control apart (a check box's edge, a radio button's ring, the mark inside): 3:1.
inline constexpr double kControlContrast = 3;

// The sRGB colour's luminance, 0 for black to 1 for white; its alpha is ignored.
double relativeLuminance(const QColor &color);
double contrastRatio(const QColor &a, const QColor &b);
// color drawn with its alpha over the opaque background.
QColor blendedOver(const QColor &color, const QColor &background);
// The colour of color's hue and saturation nearest to it in lightness that reads at ratio or better
// on every background, made darker or lighter, whichever reaches further; color itself when it
// does already. Backgrounds on both sides of it may leave no such colour: then the one that comes
// closest. Alpha is kept.
QColor withContrast(const QColor &color, const QList<QColor> &backgrounds, double ratio);
// The least contrast of color (drawn with its alpha) against any of the backgrounds.
double leastContrast(const QColor &color, const QList<QColor> &backgrounds);
