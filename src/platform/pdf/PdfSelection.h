// A run of page text as found or selected: its characters and one rectangle per text line it
// covers, in page space (points, origin bottom-left, y up). A plain value.
#pragma once

#include <QRectF>
#include <QString>

#include <vector>

namespace platform {

struct PdfSelection {
    int pageIndex = -1;
    QString string;
    std::vector<QRectF> rects; // top line first

    QRectF bounds() const
    {
        QRectF all;
        for (const QRectF &r : rects)
            all |= r;
        return all;
    }

    bool operator==(const PdfSelection &) const = default;
};

} // namespace platform
