/*
 * Reads and changes take different paths. Getters ask the held annotation handle directly, after
 * isValid has checked it; setters wrap a single call in a lambda and pass it to change, which
 * queues it on DocumentEdits. While the document is being written, a getter can therefore still
 * give the value from before a setter's call.
 */
#include "document/EditableAnnotation.h"

#include "document/DocumentEdits.h"

EditableAnnotation::EditableAnnotation(DocumentEdits &edits, platform::PdfAnnotation annotation)
    : m_edits(&edits), m_annotation(std::move(annotation))
{
}

// The handle and the edit are captured by value, so queued work does not need this object to live
// until it runs.
void EditableAnnotation::change(std::function<void(platform::PdfAnnotation &)> edit)
{
    // A style the user chose while the document is written is applied once the write ends.
    if (m_edits)
        m_edits->whenWritten([annotation = m_annotation, edit = std::move(edit)](DocumentEdits &edits) {
            edits.changeAnnotation(annotation, edit);
        });
}

bool EditableAnnotation::isValid() const
{
    return m_edits && m_annotation.isValid();
}

QColor EditableAnnotation::color() const
{
    if (!isValid())
        return QColor(Qt::transparent);
    // An annotation without a colour reads as transparent, the same answer as one that is gone.
    return m_annotation.color().value_or(QColor(Qt::transparent));
}

void EditableAnnotation::setColor(const QColor &color)
{
    change([color](platform::PdfAnnotation &a) { a.setColor(color); });
}

std::optional<QColor> EditableAnnotation::interiorColor() const
{
    return isValid() ? m_annotation.interiorColor() : std::nullopt;
}

void EditableAnnotation::setInteriorColor(const std::optional<QColor> &color)
{
    change([color](platform::PdfAnnotation &a) { a.setInteriorColor(color); });
}

std::optional<double> EditableAnnotation::borderWidth() const
{
    return isValid() ? m_annotation.borderWidth() : std::nullopt;
}

void EditableAnnotation::setSolidBorder(double width)
{
    change([width](platform::PdfAnnotation &a) { a.setSolidBorder(width); });
}

QString EditableAnnotation::subtype() const
{
    return isValid() ? m_annotation.subtype() : QString();
}

std::optional<QString> EditableAnnotation::stringValue(const QString &key) const
{
    return isValid() ? m_annotation.stringValue(key) : std::nullopt;
}
