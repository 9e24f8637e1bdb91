// A link area of a page: where it is (page space) and, for a link inside the document, the page
// and point it leads to; other links keep their URI. A plain value.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

namespace platform {

struct PdfLink {
    QRectF bounds;
    int targetPage = -1;                // -1: not a link inside the document
    std::optional<QPointF> targetPoint; // page space of the target page, when the link names one
    QString uri;

    bool isInternal() const { return targetPage >= 0; }
    bool operator==(const PdfLink &) const = default;
};

} // namespace platform
