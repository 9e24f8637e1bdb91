// A PDF whose pages inherit from a nested page tree: boxes, rotation and resources stand on the
// nodes, not the pages, so a page taken out of its node loses them unless they move with it.
#pragma once

#include <QByteArray>
#include <QSizeF>
#include <QString>

#include <vector>

namespace testsupport {

struct NestedPage {
    QString text; // drawn with the font its node gives it
    QSizeF shown; // crop box size, turned by the inherited rotation
    int rotation; // inherited /Rotate
};

// Five pages, "Sida A" … "Sida E":
//   root  (MediaBox 612×792, font /F1 Helvetica)
//   ├── node (MediaBox 300×400, /Rotate 90): A, B
//   └── node (CropBox 10 10 510 710, font /F1 Courier)
//       ├── node (MediaBox 842×595, /Rotate 180): C, D
//       └── E
QByteArray nestedPageTreePdf();
// What each page of nestedPageTreePdf shows, in page order.
std::vector<NestedPage> nestedPageTreePages();

} // namespace testsupport
