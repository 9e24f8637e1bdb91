/*
 * Reads an annotation's page, rectangle and line end points, and hands changes to the document's
 * edits. Each getter keeps its last answer in a mutable field: while the edits refuse because of a
 * write it returns that field as it stands, otherwise it clears the field, reads again and stores
 * the result.
 */
#include "canvas/AnnotationTarget.h"

#include "document/DocumentEdits.h"
#include "platform/pdf/mu/PdfError.h"

AnnotationTarget::AnnotationTarget(DocumentEdits &edits, platform::PdfAnnotation annotation)
    : m_edits(&edits), m_annotation(std::move(annotation))
{
}

bool AnnotationTarget::isHeld() const
{
    return m_edits && m_edits->refusesWhileWritten();
}

std::optional<int> AnnotationTarget::pageIndex() const
{
    if (isHeld())
        return m_page;
    // Cleared before the read, so a PdfError or an annotation no longer valid leaves no page
    // rather than an old one.
    m_page.reset();
    if (!m_edits || !m_annotation.isValid())
        return std::nullopt;
    try {
        m_page = m_annotation.page().index();
    } catch (const platform::PdfError &) {
    }
    return m_page;
}

QRectF AnnotationTarget::bounds() const
{
    if (isHeld())
        return m_bounds;
    m_bounds = {};
    if (!m_annotation.isValid())
        return {};
    try {
        m_bounds = m_annotation.rect();
    } catch (const platform::PdfError &) {
    }
    return m_bounds;
}

void AnnotationTarget::setBounds(const QRectF &bounds)
{
    if (m_edits)
        m_edits->setAnnotationRect(m_annotation, bounds);
}

std::optional<QLineF> AnnotationTarget::line() const
{
    if (isHeld())
        return m_line;
    m_line.reset();
    if (!m_annotation.isValid())
        return std::nullopt;
    try {
        // For another subtype the field stays empty, so a call made during a later write answers
        // nothing too.
        if (m_annotation.subtype() != QLatin1String("Line"))
            return std::nullopt;
        const auto [a, b] = m_annotation.line();
        m_line = QLineF(a, b);
    } catch (const platform::PdfError &) {
    }
    return m_line;
}

void AnnotationTarget::setBoundsAndLine(const QRectF &bounds, const QLineF &line)
{
    if (!m_edits)
        return;
    // The rectangle and the end points go into one change, so the edits see them together.
    m_edits->changeAnnotation(m_annotation, [&](platform::PdfAnnotation &annotation) {
        annotation.setRect(bounds);
        annotation.setLine(line.p1(), line.p2());
    });
}

bool AnnotationTarget::remove()
{
    return m_edits && m_edits->removeAnnotation(m_annotation);
}
