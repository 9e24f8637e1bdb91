// A party's colour as a small round dot: the oval inscribed in the rectangle inset by one point.
#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>

class QPainter;

void fillDot(QPainter &painter, const QColor &color, const QRectF &rect);

// A size × size image of the dot (not a template: it keeps its colour).
QIcon colorDotIcon(const QColor &color, int size = 10);
