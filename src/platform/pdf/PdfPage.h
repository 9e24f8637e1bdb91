// One page of a PdfDocument, loaded when asked for and kept by its document handle. Everything it
// reports is in page space: points, unrotated, origin at the bottom-left of the page's coordinate
// system, y up.
#pragma once

#include "platform/pdf/PdfBox.h"
#include "platform/pdf/PdfSelection.h"
#include "platform/pdf/PdfTextChar.h"

#include <QImage>
#include <QRect>
#include <QRectF>

#include <functional>
#include <memory>
#include <vector>

namespace platform {

namespace detail {
struct DocumentData;
struct PageData;
} // namespace detail

class PdfPage {
public:
    int index() const;

    // The box as the page dictionary gives it, inherited and defaulted as PDF prescribes (crop
    // falls back to media, the others to crop), clipped to the media box.
    QRectF box(PdfBox which) const;
    // The page's /Rotate as the page is drawn: 0, 90, 180 or 270 (shownRotation), inherited from
    // the page tree when the page has none.
    int rotation() const;
    // Sets /Rotate on the page itself; degrees must be a multiple of 90 (else PdfError).
    void setRotation(int degrees);

    // The page's characters in content order, with full font names.
    std::vector<PdfTextChar> characters() const;
    // The same, one at a time, without keeping them; visit must not keep the reference.
    void forEachCharacter(const std::function<void(const PdfTextChar &)> &visit) const;

    // The object number of the page dictionary: the page's identity within its document. A copy
    // of a page gets a number of its own.
    int objectNumber() const;

    // The page as shown (rotation applied, annotations drawn) at scale × 72 dpi, on white.
    QImage render(double scale) const;
    // The part area (pixels of the image render(scale) gives) of that image, rendered alone: the
    // page view's tiles. Empty when area lies outside the page.
    QImage render(double scale, const QRect &area) const;
    // The size in pixels of render(scale).
    QSize renderSize(double scale) const;

    // For the layer's own use.
    detail::PageData &data() const { return *d; }
    explicit PdfPage(std::shared_ptr<detail::PageData> data);

private:
    std::shared_ptr<detail::PageData> d;
};

} // namespace platform
