// A link area of a page: where it is (page space) and, for a link inside the document, where it
// leads; a link that leaves the document keeps its URI. A plain value.
#pragma once

#include "platform/pdf/PdfDestination.h"

#include <QRectF>
#include <QString>

#include <optional>

namespace platform {

struct PdfLink {
    QRectF bounds;
    std::optional<PdfDestination> destination; // unset: not a link inside the document
    QString uri;                               // a link that leaves the document: where to

    bool isInternal() const { return destination.has_value(); }
    bool operator==(const PdfLink &) const = default;
};

} // namespace platform
