// A page's content, annotations included, recorded once under its document's lock and drawn any
// number of times, on any thread, without it: each draw runs in a clone of the document's
// context. The recording keeps the document's revision, so a list of an edited page is known to
// be out of date. Private to the PDF layer.
#pragma once

#include "platform/pdf/DocumentData.h"
#include "platform/pdf/PdfBox.h"

#include <QImage>
#include <QRect>

#include <memory>

namespace platform::detail {

struct PageData;

class PageDisplayList {
public:
    // Records the page in its document's context under the document's lock. A cookie whose
    // abort is set stops the recording: then nullptr. Throws PdfError when MuPDF fails.
    static std::shared_ptr<const PageDisplayList> record(const PageData &page, fz_cookie *cookie = nullptr);
    ~PageDisplayList();
    PageDisplayList(const PageDisplayList &) = delete;
    PageDisplayList &operator=(const PageDisplayList &) = delete;

    // The page image is its crop box as the page view shows it, or with PdfBox::Media its whole
    // media box (turned as the page is); any other box reads as the crop box.
    // The size in pixels of the whole page image at scale × 72 dpi.
    QSize pixelSize(double scale, PdfBox box = PdfBox::Crop) const;
    // The part area (pixels of the whole page image at scale) drawn alone on white, in format
    // (Format_RGB32 or Format_RGB888). Null when area lies outside the page or the cookie's abort
    // was set. Takes no lock; throws PdfError when MuPDF fails.
    QImage draw(double scale, const QRect &area, QImage::Format format, fz_cookie *cookie = nullptr,
                PdfBox box = PdfBox::Crop) const;

    quint64 revision() const { return m_revision; }
    // The memory the list holds (what its recording kept), at least a little.
    size_t bytes() const { return m_bytes; }

private:
    PageDisplayList(const DocumentData &document, fz_display_list *list, fz_rect bounds, fz_rect mediaBounds,
                    quint64 revision, size_t bytes);
    fz_rect boundsOf(PdfBox box) const { return box == PdfBox::Media ? m_mediaBounds : m_bounds; }

    // Every holder of a list also holds its document, which therefore outlives the list.
    const DocumentData &m_document;
    fz_display_list *m_list;
    fz_rect m_bounds;      // MuPDF space at scale 1
    fz_rect m_mediaBounds; // the media box there
    quint64 m_revision;
    size_t m_bytes;
};

} // namespace platform::detail
