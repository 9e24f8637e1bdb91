// A selected annotation for the tool state that records what was written onto it.
#pragma once

#include "document/StylableAnnotation.h"

namespace testsupport {

class FakeAnnotation : public StylableAnnotation {
public:
    QColor stroke = Qt::black;
    std::optional<QColor> interior;
    std::optional<double> border;
    bool dashed = false;
    QString kind = "Square";
    std::optional<QString> pagraType;
    int writes = 0;

    QColor color() const override { return stroke; }
    void setColor(const QColor &c) override { stroke = c, ++writes; }
    std::optional<QColor> interiorColor() const override { return interior; }
    void setInteriorColor(const std::optional<QColor> &c) override { interior = c, ++writes; }
    std::optional<double> borderWidth() const override { return border; }
    void setSolidBorder(double width) override { border = width, dashed = false, ++writes; }
    QString subtype() const override { return kind; }
    std::optional<QString> stringValue(const QString &key) const override
    {
        return key == "PagraType" ? pagraType : std::nullopt;
    }
};

} // namespace testsupport
