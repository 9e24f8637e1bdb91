// A page annotation as the annotation tool state sees it: its look is read from the PDF layer's
// handle and every change goes through the tab's edits, so a restyle marks the tab modified and
// the appearance follows. Once the annotation or the edits are gone, reads give nothing and
// changes do nothing.
#pragma once

#include "document/StylableAnnotation.h"
#include "platform/pdf/drawing/PdfAnnotation.h"

#include <QPointer>

#include <functional>

class DocumentEdits;

class EditableAnnotation : public StylableAnnotation {
public:
    EditableAnnotation(DocumentEdits &edits, platform::PdfAnnotation annotation);

    const platform::PdfAnnotation &annotation() const { return m_annotation; }
    bool isValid() const;

    QColor color() const override;
    void setColor(const QColor &color) override;
    std::optional<QColor> interiorColor() const override;
    void setInteriorColor(const std::optional<QColor> &color) override;
    std::optional<double> borderWidth() const override;
    void setSolidBorder(double width) override;
    QString subtype() const override;
    std::optional<QString> stringValue(const QString &key) const override;

private:
    void change(std::function<void(platform::PdfAnnotation &)> edit);

    QPointer<DocumentEdits> m_edits;
    platform::PdfAnnotation m_annotation;
};
