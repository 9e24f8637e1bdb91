// One placed field as the page canvas draws it: where it lies (page space of its page, points,
// origin bottom-left), in its party's colour, with its label. Built from the draft by the document
// screen; the canvas only draws and hit-tests boxes.
#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

struct FieldBox {
    QString id;
    int pageIndex = 0; // counts from 0
    QRectF rect;
    QColor color;
    QString label;

    bool operator==(const FieldBox &) const = default;
};
