// Where a page's points land in its rendered image: the page as shown (crop box, rotation
// applied) measured in points from its top-left corner, and the map from page space into it.
// A plain value, read once per page so the page view lays out and converts without MuPDF.
#pragma once

#include <QSizeF>
#include <QTransform>

#include <vector>

namespace platform {

class PdfDocument;
class PdfPage;

struct PageGeometry {
    QSizeF size;          // points, rotation applied
    QTransform toDisplay; // page space → points from the shown page's top-left, y down
    QTransform fromDisplay;

    static PageGeometry of(const PdfPage &page);
    // Every page's geometry, read from the page objects without loading the pages; kept, as the
    // document's page boxes are, until the page tree changes or a page turns.
    static std::vector<PageGeometry> ofAll(const PdfDocument &document);
};

} // namespace platform
