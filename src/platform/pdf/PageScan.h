// A scanned page's image under its OCR text layer, in grey at a modest resolution, and where it
// lies on the page: read for the rules its pixels draw, which the page's text and drawing do not
// hold. Noted as the page's text is read (forEachCharacterAndRuling), so the page runs once; a
// page without such an image has none. A plain value.
#pragma once

#include "platform/pdf/PdfRuling.h"

#include <QImage>
#include <QTransform>

#include <vector>

namespace platform {

class PageScan {
public:
    PageScan() = default;
    // gray: Format_Grayscale8; toPage: from its pixels (edges at whole numbers) to page space; em:
    // the size of the text the OCR read on it, in page space.
    PageScan(QImage gray, const QTransform &toPage, double em)
        : m_gray(std::move(gray)), m_toPage(toPage), m_em(em)
    {
    }

    bool isNull() const { return m_gray.isNull(); }
    const QImage &gray() const { return m_gray; }
    const QTransform &toPage() const { return m_toPage; }
    double em() const { return m_em; }

    // The long straight rules its pixels draw along the page's lines and across them, both turned
    // by slant (radians, counter-clockwise in page space: the slant the page's text is read at),
    // as rulings in page space, each exactly along its direction.
    std::vector<PdfRuling> rulings(double slant) const;

private:
    QImage m_gray;
    QTransform m_toPage;
    double m_em = 0;
};

} // namespace platform
