// Draws an image a band of rows at a time. Qt 6.4's raster engine hands a fill of 96 spans or
// more (an image drawn is about one span per row) to Qt's shared thread pool and waits for it;
// where waking threads is slow, as on many virtual machines, that hand-over costs many times
// the fill itself. Clipped to bands of fewer rows, every fill stays on the painting thread; the
// pixels are the same, since the whole image is drawn each time, only clipped.
#pragma once

class QImage;
class QPainter;
class QRectF;

void drawImageInBands(QPainter &painter, const QRectF &target, const QImage &image);
