// What an annotation is made with: subtype, kind, rect in page space and the entries each tool
// sets. A plain value, so a tool can adjust it (clamp the rect) before the edit layer makes it.
// The factories give the application's kinds with the geometry and look their tools give them.
#pragma once

#include "annotations/AnnotationKind.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>
#include <utility>

struct NewAnnotation {
    QString subtype;
    AnnotationKind kind = AnnotationKind::none;
    QRectF rect;
    QString contents;
    std::optional<QColor> color;         // /C: stroke, stamp or markup colour; none = clear
    std::optional<QColor> interiorColor; // /IC: fill of a shape
    std::optional<double> borderWidth;   // a solid border
    double opacity = 1;
    QList<QRectF> quads;                             // text markup
    std::optional<std::pair<QPointF, QPointF>> line; // a line's end points
    // FreeText: font (PostScript or family name), size, text colour and alignment.
    QString fontName;
    double fontSize = 12;
    QColor textColor = Qt::black;
    int quadding = 0;
    QImage image; // an image stamp's picture
    // The quarter turn of the page as shown (its /Rotate) that the appearance stands upright on;
    // stored with the annotation as its own /Rotate.
    int rotation = 0;

    bool operator==(const NewAnnotation &) const = default;

    // Laid out as on an upright page, it stands upright on a page shown turned by pageRotation:
    // the rect turns about pivot (a quarter turn swaps its sides) and the appearance with it.
    void standUpright(int pageRotation, QPointF pivot);

    // The factories that take a page point and a rotation give the geometry below as shown: on a
    // page shown turned by rotation it is turned about the point (standUpright).
    // A comment bubble at a page point: (x − 12, y − 5, 24, 28) in color, its tail's tip at
    // (x − 6, y − 5).
    static NewAnnotation comment(const QString &contents, const QPointF &at, const QColor &color,
                                 int rotation = 0);
    // A stamp with its label drawn in color over bounds.
    static NewAnnotation textStamp(const QString &label, const QColor &color, const QRectF &bounds);
    // A picture stretched onto bounds.
    static NewAnnotation imageStamp(const QImage &image, const QRectF &bounds);
    // One centred line of text in the font at size, over bounds.
    static NewAnnotation signature(const QString &name, const QString &fontName, double size,
                                   const QColor &color, const QRectF &bounds);
    // A new typed signature centred on a page point: the name trimmed, at max(size, 14) pt, in the
    // named font when it is installed, else "SnellRoundhand"; ceil(text width) + 12 wide and
    // ceil(text height) + 12 high. The caller keeps it inside the page.
    static NewAnnotation signatureAt(const QString &name, const QString &fontName, double size,
                                     const QColor &color, const QPointF &at, int rotation = 0);
    // A dropped image centred on a page point: 200 wide, as high as its aspect ratio makes it
    // (200 for an image without width); not kept inside the page.
    static NewAnnotation imageAt(const QImage &image, const QPointF &at, int rotation = 0);
    // A rectangle or ellipse ("Square", "Circle"); fill none means no fill.
    static NewAnnotation shape(const QString &subtype, const QRectF &rect, const QColor &stroke,
                               const std::optional<QColor> &fill, double width);
    // A line from a to b; its rect is the end points' box grown by max(8, width).
    static NewAnnotation lineShape(const QPointF &a, const QPointF &b, const QColor &color, double width);
    // Highlight, Underline or StrikeOut over one line of text.
    static NewAnnotation markup(const QString &subtype, const QRectF &line, const QColor &color,
                                double opacity = 1);
};
