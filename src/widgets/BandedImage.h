// Draws an image or fills a rectangle a band of rows at a time. Qt 6.4's raster engine hands a fill of 96 spans or
// more (an image drawn is about one span per row) to Qt's shared thread pool and waits for it;
// where waking threads is slow, as on many virtual machines, that hand-over costs many times
// the fill itself. Clipped to bands of fewer rows, every fill stays on the painting thread; the
// pixels are the same, since the whole image is drawn each time, only clipped, and a fill is cut
// on whole device rows.
#pragma once

class QColor;
class QImage;
class QPainter;
class QRectF;

void drawImageInBands(QPainter &painter, const QRectF &target, const QImage &image);
void fillRectInBands(QPainter &painter, const QRectF &rect, const QColor &color);
