// Pages cut out of one sheet by their crop boxes, as a program splitting a scanned spread writes
// them: the sheet (600 × 842) blue on its left half and orange on its right, each page showing one
// half or a quarter of it, most of them turned. What a page shows is its own part only.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>

#include <vector>

namespace testsupport {

struct CroppedHalf {
    QColor colour; // the only colour the page shows
    int rotation;  // as shown, clockwise
};

QByteArray croppedHalvesPdf();
// What each page of croppedHalvesPdf shows, in page order.
std::vector<CroppedHalf> croppedHalves();
// The other colour of the sheet.
QColor otherHalf(const QColor &colour);

// The share of the image's pixels within a few steps of colour.
double shareOf(const QImage &image, const QColor &colour);

} // namespace testsupport
