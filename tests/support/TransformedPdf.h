// A PDF whose every page is moved, scaled, turned or slanted in its own user space: the page's content is
// drawn through a Form XObject under a matrix (its resources kept), its boxes and annotations are
// mapped with it. Translated or turned, the page shows exactly the picture it showed before;
// scaled, the same picture scaled. For tests that what is read off a page does not depend on where
// its producer put the content in page space.
#pragma once

#include <QByteArray>
#include <QPointF>
#include <QRectF>
#include <QTransform>

namespace testsupport {

struct PageTransform {
    // Added to each page's /Rotate (a multiple of 90, either sign); the content and boxes turn
    // the other way round their lower-left corner, so the page displays as before (but see
    // addedToRotate).
    int rotation = 0;
    // Then content and boxes are scaled about the origin …
    double scale = 1;
    // … and moved by this much (points).
    QPointF offset;
    // When false, /Rotate stays as it is: the page shows its content turned (set on its side).
    bool addedToRotate = true;
    // Before the scale, content and boxes are turned by this many degrees more (counter-clockwise,
    // about the box's centre, the boxes grown to hold them): a page fed into a scanner crooked.
    double slant = 0;

    // Where a point of a page whose media box is mediaBox lands (page space, y up).
    QTransform matrix(const QRectF &mediaBox) const;
};

// pdf with every page transformed; throws platform::PdfError when MuPDF cannot read it.
QByteArray transformedPdf(const QByteArray &pdf, const PageTransform &transform);

} // namespace testsupport
