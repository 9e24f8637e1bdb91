/*
 * Builds the plain values that annotations are made from, without touching a document. The
 * factories that take a page point lay out their rect as on an upright page and finish with
 * standUpright(), which turns it about that point and records the rotation. The others work from
 * the bounds or end points given and leave the rotation at 0.
 */
#include "annotations/NewAnnotation.h"

#include "annotations/UprightLayout.h"
#include "platform/pdf/PageRotation.h"
#include "platform/pdf/drawing/Font.h"
#include "platform/pdf/drawing/FontResolver.h"

#include <algorithm>
#include <cmath>

// Call it once, after rect is set: a second call would turn the rect again.
void NewAnnotation::standUpright(int pageRotation, QPointF pivot)
{
    rect = UprightLayout::rectOnPage(rect, pageRotation, pivot);
    rotation = platform::shownRotation(pageRotation);
}

NewAnnotation NewAnnotation::comment(const QString &contents, const QPointF &at, const QColor &color,
                                     int rotation)
{
    NewAnnotation a;
    a.subtype = QStringLiteral("Stamp");
    a.kind = AnnotationKind::comment;
    // For a click at (100, 200) the rect spans x 88 to 112 and y 195 to 223, and drawComment()
    // puts the tail's tip at (94, 195).
    a.rect = QRectF(at.x() - 12, at.y() - 5, 24, 28);
    a.contents = contents;
    a.color = color;
    a.standUpright(rotation, at); // the tail's tip stays beside the click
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
    // No kind is set, so a later refresh leaves the picture's appearance as it is.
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
    // 1 is centred in PDF, matching how drawSignature() places the text.
    a.quadding = 1;
    return a;
}

namespace {

// Whether the name finds an installed font or is one of the base-14 names.
bool isAvailable(const QString &fontName)
{
    const platform::FontSource source = platform::resolveFont(fontName);
    // A base-14 name other than the one asked for does not count as finding the font.
    return !source.file.isEmpty() || source.base14 == fontName;
}

} // namespace

NewAnnotation NewAnnotation::signatureAt(const QString &name, const QString &fontName, double size,
                                         const QColor &color, const QPointF &at, int rotation)
{
    const QString text = name.trimmed();
    const double s = std::max(size, 14.0);
    const QString chosen = isAvailable(fontName) ? fontName : QStringLiteral("SnellRoundhand");
    const platform::Font font = platform::Font::resolve(chosen);
    // Measured with the font and size that drawSignature() will use, so at least 6 units stay free
    // on each side. A text with advance 3.2 at size 20 gets 64 + 12 = 76.
    const double width = std::ceil(font.advance(text) * s) + 12;
    const double height = std::ceil((font.ascender() - font.descender()) * s) + 12;
    NewAnnotation a =
        signature(text, chosen, s, color, QRectF(at.x() - width / 2, at.y() - height / 2, width, height));
    a.standUpright(rotation, at);
    return a;
}

NewAnnotation NewAnnotation::imageAt(const QImage &image, const QPointF &at, int rotation)
{
    // An image of 400 × 300 becomes 150 high; the test avoids dividing by zero for a null image.
    const double height = image.width() > 0 ? image.height() * 200.0 / image.width() : 200;
    NewAnnotation a = imageStamp(image, QRectF(at.x() - 100, at.y() - height / 2, 200, height));
    a.standUpright(rotation, at);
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
    // The padding gives level and upright lines a rect with some area. From (10, 50) to (110, 50)
    // at width 2 the rect is (2, 42, 116, 16).
    const double pad = std::max(8.0, width);
    n.rect = QRectF(std::min(a.x(), b.x()) - pad, std::min(a.y(), b.y()) - pad,
                    std::abs(b.x() - a.x()) + 2 * pad, std::abs(b.y() - a.y()) + 2 * pad);
    // The end points keep their order and are not padded, so the line's direction is kept.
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
    // The single quad is the same as the rect, so text over several lines needs a call for each.
    a.quads = {line};
    a.color = color;
    a.opacity = opacity;
    return a;
}
