// What a render request asks for: a part of one page of one document at one scale, and how
// urgent it is. Keys identify images in the process's render cache.
#pragma once

#include "platform/pdf/PdfBox.h"

#include <QHash>
#include <QRect>

namespace platform {

struct RenderKey {
    quint64 document = 0; // PdfDocument::id()
    int page = 0;
    int scaleKey = 0; // render scale × 1000, rounded; 0 when fitted
    QRect area;       // pixels of the whole page image at that scale, or the box a fitted page fills
    PdfBox box = PdfBox::Crop; // what a fitted page shows: its crop box, or its whole media box

    // The whole page (its box turned as the page is), as large as fits into a box of pixels with
    // its aspect ratio kept (thumbnails and covers).
    static RenderKey fitted(quint64 document, int page, QSize pixels, PdfBox box)
    {
        return RenderKey{document, page, 0, QRect(QPoint(0, 0), pixels), box};
    }
    bool isFitted() const { return scaleKey == 0; }
    double scale() const { return scaleKey / 1000.0; }
    bool operator==(const RenderKey &) const = default;
};

inline size_t qHash(const RenderKey &key, size_t seed = 0) noexcept
{
    return qHashMulti(seed, key.document, key.page, key.scaleKey, key.area.x(), key.area.y(),
                      key.area.width(), key.area.height(), int(key.box));
}

// The render scale as a key: scale × 1000, rounded.
int renderScaleKey(double scale);

// Work runs most urgent first: the page view's visible tiles, then visible thumbnails and
// covers, then what is prefetched around the viewport.
enum class RenderPriority { VisibleTile = 0, VisibleThumbnail = 1, Prefetch = 2 };

// How a request ended: its image delivered to its client, aborted or dropped before it was drawn
// because it was withdrawn (never delivered).
enum class RenderOutcome { Delivered, Aborted, Dropped };

} // namespace platform
