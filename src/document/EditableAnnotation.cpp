#include "document/EditableAnnotation.h"

#include "document/DocumentEdits.h"

EditableAnnotation::EditableAnnotation(DocumentEdits &edits, platform::PdfAnnotation annotation)
    : m_edits(&edits), m_annotation(std::move(annotation))
{
}

bool EditableAnnotation::isValid() const
{
    return m_edits && m_annotation.isValid();
}

QColor EditableAnnotation::color() const
{
    if (!isValid())
        return QColor(Qt::transparent);
    return m_annotation.color().value_or(QColor(Qt::transparent));
}

void EditableAnnotation::setColor(const QColor &color)
{
    if (m_edits)
        m_edits->changeAnnotation(m_annotation, [&](platform::PdfAnnotation &a) { a.setColor(color); });
}

std::optional<QColor> EditableAnnotation::interiorColor() const
{
    return isValid() ? m_annotation.interiorColor() : std::nullopt;
}

void EditableAnnotation::setInteriorColor(const std::optional<QColor> &color)
{
    if (m_edits)
        m_edits->changeAnnotation(m_annotation,
                                  [&](platform::PdfAnnotation &a) { a.setInteriorColor(color); });
}

std::optional<double> EditableAnnotation::borderWidth() const
{
    return isValid() ? m_annotation.borderWidth() : std::nullopt;
}

void EditableAnnotation::setSolidBorder(double width)
{
    if (m_edits)
        m_edits->changeAnnotation(m_annotation, [&](platform::PdfAnnotation &a) { a.setSolidBorder(width); });
}

QString EditableAnnotation::subtype() const
{
    return isValid() ? m_annotation.subtype() : QString();
}

std::optional<QString> EditableAnnotation::stringValue(const QString &key) const
{
    return isValid() ? m_annotation.stringValue(key) : std::nullopt;
}
