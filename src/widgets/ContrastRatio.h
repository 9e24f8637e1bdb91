// How well one colour reads on another, as the accessibility guidelines measure it: the ratio of
// the two colours' relative luminances (each plus 0.05), from 1 (none) to 21 (black on white).
// Body text wants at least 4.5.
#pragma once

#include <QColor>

inline constexpr double kReadableContrast = 4.5;

// The sRGB colour's luminance, 0 for black to 1 for white; its alpha is ignored.
double relativeLuminance(const QColor &color);
double contrastRatio(const QColor &a, const QColor &b);
// color drawn with its alpha over the opaque background.
QColor blendedOver(const QColor &color, const QColor &background);
