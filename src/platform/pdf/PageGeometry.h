// Where a page's points land in its rendered image: the page as shown (crop box, rotation
// applied) measured in points from its top-left corner, and the map from page space into it.
// A plain value, read once per page so the page view lays out and converts without MuPDF.
#pragma once

#include <QSizeF>
#include <QTransform>

#include <optional>
#include <vector>

namespace platform {

class PdfDocument;
class PdfPage;

struct PageGeometry {
    QSizeF size;          // points, rotation applied
    QTransform toDisplay; // page space → points from the shown page's top-left, y down
    QTransform fromDisplay;

    // The page's quarter turn as shown (0, 90, 180 or 270 clockwise), as toDisplay turns it.
    int rotation() const;

    // Consecutive pages read in one hold of the document's lock, with what the document was then.
    struct Run {
        int first = 0;
        std::vector<PageGeometry> pages;
        int pageCount = 0;          // the document's
        quint64 layoutRevision = 0; // the document's (PdfDocument::layoutRevision)
    };

    static PageGeometry of(const PdfPage &page);
    // Every page's geometry, read from the page objects without loading the pages; kept, as the
    // document's page boxes are, until the page tree changes or a page turns.
    static std::vector<PageGeometry> ofAll(const PdfDocument &document);
    // Pages first … first + count - 1, fewer at the end of the document. Reading a page past the
    // first few loads the document's page table when it is not loaded yet, which reads every page
    // object: a worker's job in a large document.
    static Run ofRun(const PdfDocument &document, int first, int count);
    // Every page's geometry when reading it costs little (few pages, or the page table loaded
    // already); nullopt otherwise.
    static std::optional<std::vector<PageGeometry>> ofAllAtOnce(const PdfDocument &document);
};

} // namespace platform
