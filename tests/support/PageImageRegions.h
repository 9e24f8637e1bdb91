// Reading what a page image shows over a part of the page: the region of a rect as shown, the ink
// in it, and how clearly two such regions differ. For checks of how an annotation looks in MuPDF
// and poppler.
#pragma once

#include <QImage>
#include <QRect>
#include <QRectF>

namespace testsupport {

// The part of an image of the page as shown (scale pixels per point, as PdfPage::render and
// popplerImages at 72 × scale dpi give it) over shown, a rect in points from the shown page's
// top-left, grown by margin pixels on every side; as RGB32.
QImage shownRegion(const QImage &page, const QRectF &shown, double scale, int margin = 3);

// The bounding box of the pixels with ink (any channel below 230); empty on a blank image.
QRect inkBounds(const QImage &image);

// Pixels of two images of one size that differ clearly (a channel by more than antialiasing
// moves it), per thousand pixels that carry ink in either; 1000 when sizes differ or there is
// no ink at all.
int clearlyDifferingPerMille(const QImage &a, const QImage &b);

} // namespace testsupport
