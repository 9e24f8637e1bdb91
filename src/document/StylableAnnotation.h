// What the annotation tool state reads from and writes onto a selected annotation: its colour,
// interior colour, border, subtype and the application's kind key. Held weakly by the tool
// state; the PDF layer's annotation handle is adapted to it.
#pragma once

#include <QColor>
#include <QString>

#include <optional>

class StylableAnnotation {
public:
    virtual ~StylableAnnotation() = default;

    virtual QColor color() const = 0;
    virtual void setColor(const QColor &color) = 0;
    // None when the annotation has no interior colour.
    virtual std::optional<QColor> interiorColor() const = 0;
    virtual void setInteriorColor(const std::optional<QColor> &color) = 0;
    // The border's line width; none without a border.
    virtual std::optional<double> borderWidth() const = 0;
    // Replaces any border (dashed ones included) with a solid one of width.
    virtual void setSolidBorder(double width) = 0;
    // The PDF subtype name ("Square", "Circle", "Line" …).
    virtual QString subtype() const = 0;
    // The value of a dictionary key when it is a string ("/PagraType"), none otherwise.
    virtual std::optional<QString> stringValue(const QString &key) const = 0;
};
