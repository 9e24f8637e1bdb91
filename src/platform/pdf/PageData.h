// The state behind a PdfPage and the one conversion between MuPDF's page coordinates (y down,
// rotation and box origin applied) and page space. Private to src/platform/.
#pragma once

#include "platform/pdf/DocumentData.h"

#include <QPointF>
#include <QRectF>

#include <memory>

namespace platform::detail {

struct PageData : std::enable_shared_from_this<PageData> {
    PageData() = default;
    ~PageData();
    PageData(const PageData &) = delete;
    PageData &operator=(const PageData &) = delete;

    std::shared_ptr<DocumentData> document;
    mu::Owned<pdf_page> page;
    int index = 0;
    fz_matrix toMu = fz_identity;   // page space → MuPDF space
    fz_matrix fromMu = fz_identity; // MuPDF space → page space

    // Loads the page; throws PdfError for an index outside the document.
    static std::shared_ptr<PageData> load(std::shared_ptr<DocumentData> document, int index);

    // This page's content changed: the document's revision grows and the page's with it. Under
    // the document's lock.
    void changed();

    QRectF toPageSpace(fz_rect muRect) const;
    fz_rect toMuSpace(const QRectF &pageRect) const;
};

QRectF toQRect(fz_rect r);
fz_rect toMuRect(const QRectF &r);

} // namespace platform::detail
