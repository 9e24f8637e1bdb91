#include "annotations/NewAnnotation.h"

#include <algorithm>
#include <cmath>

NewAnnotation NewAnnotation::comment(const QString &contents, const QPointF &at, const QColor &color)
{
    NewAnnotation a;
    a.subtype = QStringLiteral("Stamp");
    a.kind = AnnotationKind::comment;
    a.rect = QRectF(at.x() - 12, at.y() - 5, 24, 28);
    a.contents = contents;
    a.color = color;
    return a;
}

NewAnnotation NewAnnotation::textStamp(const QString &label, const QColor &color, const QRectF &bounds)
{
    NewAnnotation a;
    a.subtype = QStringLiteral("Stamp");
    a.kind = AnnotationKind::textStamp;
    a.rect = bounds;
    // The label is the stamp's description for readers and what its appearance is drawn anew from.
    a.contents = label;
    a.color = color;
    return a;
}

NewAnnotation NewAnnotation::imageStamp(const QImage &image, const QRectF &bounds)
{
    NewAnnotation a;
    a.subtype = QStringLiteral("Stamp");
    a.rect = bounds;
    a.image = image;
    return a;
}

NewAnnotation NewAnnotation::signature(const QString &name, const QString &fontName, double size,
                                       const QColor &color, const QRectF &bounds)
{
    NewAnnotation a;
    a.subtype = QStringLiteral("FreeText");
    a.kind = AnnotationKind::signature;
    a.rect = bounds;
    a.contents = name;
    a.fontName = fontName;
    a.fontSize = size;
    a.textColor = color;
    a.borderWidth = 0;
    a.quadding = 1;
    return a;
}

NewAnnotation NewAnnotation::shape(const QString &subtype, const QRectF &rect, const QColor &stroke,
                                   const std::optional<QColor> &fill, double width)
{
    NewAnnotation a;
    a.subtype = subtype;
    a.rect = rect;
    a.color = stroke;
    a.interiorColor = fill;
    a.borderWidth = width;
    return a;
}

NewAnnotation NewAnnotation::lineShape(const QPointF &a, const QPointF &b, const QColor &color, double width)
{
    NewAnnotation n;
    n.subtype = QStringLiteral("Line");
    const double pad = std::max(8.0, width);
    n.rect = QRectF(std::min(a.x(), b.x()) - pad, std::min(a.y(), b.y()) - pad,
                    std::abs(b.x() - a.x()) + 2 * pad, std::abs(b.y() - a.y()) + 2 * pad);
    n.line = std::pair(a, b);
    n.color = color;
    n.borderWidth = width;
    return n;
}

NewAnnotation NewAnnotation::markup(const QString &subtype, const QRectF &line, const QColor &color,
                                    double opacity)
{
    NewAnnotation a;
    a.subtype = subtype;
    a.rect = line;
    a.quads = {line};
    a.color = color;
    a.opacity = opacity;
    return a;
}
