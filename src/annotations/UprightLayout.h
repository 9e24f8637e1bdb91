// What the user places on a page shown turned (/Rotate) stands upright as shown: laid out as on an
// upright page (x to the right, y up on screen) and turned the other way into page space.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QTransform>

namespace UprightLayout {

// The map from a layout made as a page shown turned by rotation (a page's /Rotate, any value;
// clockwise) is seen into its page space: the turn back, about pivot, which stays where it is.
QTransform toPage(int rotation, QPointF pivot);

// A rectangle laid out as shown, in page space: turned about pivot, a quarter turn swapping its sides.
QRectF rectOnPage(const QRectF &shown, int rotation, QPointF pivot);

// The frame an appearance over pageRect is drawn in to stand upright: pageRect turned about its
// centre to the shape it shows; toPage(rotation, pageRect.center()) maps it back onto pageRect.
QRectF frame(const QRectF &pageRect, int rotation);

// The page turn a drawing mapped into page space by toPage stands upright for: 0, 90, 180 or 270.
int rotationOf(const QTransform &toPage);

} // namespace UprightLayout
