// How well text reads in a picture of it: in an area around the text, the most common colour is
// what the text stands on and the pixel that differs most from it is the text's own colour (the
// inside of its strokes; the anti-aliased edges only lie between the two).
#pragma once

#include "widgets/ContrastRatio.h"

#include <QHash>
#include <QImage>
#include <QRect>

namespace textcontrast {

// area in the picture's own pixels.
inline double measuredContrast(const QImage &picture, const QRect &area)
{
    const QRect inside = area.intersected(picture.rect());
    QHash<QRgb, int> counts;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[picture.pixel(x, y) | 0xff000000u];
    QRgb background = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    double best = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, contrastRatio(QColor(it.key()), QColor(background)));
    return best;
}

// The widget's area (in logical points of window) in a picture of the window taken at scale.
inline QRect pictureArea(const QWidget &widget, const QWidget &window, double scale)
{
    const QRect logical(widget.mapTo(&window, QPoint()), widget.size());
    return QRect(QPoint(int(logical.left() * scale), int(logical.top() * scale)),
                 QSize(int(logical.width() * scale), int(logical.height() * scale)));
}

} // namespace textcontrast
