// What the selection frame moves and resizes: an annotation or a placed signing field, on a page,
// with bounds in page space (points, origin bottom-left, y up).
#pragma once

#include <QLineF>
#include <QRectF>

#include <optional>

class ResizableTarget {
public:
    virtual ~ResizableTarget() = default;

    // The index of the target's page; none once the target or its page is gone.
    virtual std::optional<int> pageIndex() const = 0;
    virtual QRectF bounds() const = 0;
    virtual void setBounds(const QRectF &bounds) = 0;
    // An annotation is framed with a margin around it and a dashed line; a placed field exactly,
    // with a rounded solid line.
    virtual bool isAnnotation() const { return true; }
    // A line annotation's end points; none for anything else.
    virtual std::optional<QLineF> line() const { return std::nullopt; }
    // Sets bounds and, for a line, its end points in one change.
    virtual void setBoundsAndLine(const QRectF &bounds, const QLineF &) { setBounds(bounds); }
    // Whether it is still there to frame.
    virtual bool isValid() const { return pageIndex().has_value(); }
};
