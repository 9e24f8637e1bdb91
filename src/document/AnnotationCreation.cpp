/*
 * Swaps an annotation between two states: on its page, with its object number in m_object, or
 * taken off, with a copy in m_saved. Redo fills the first and empties the second, undo does the
 * reverse, and a step that finds nothing to work on marks itself obsolete.
 */
#include "document/AnnotationCreation.h"

#include "annotations/AnnotationFactory.h"
#include "platform/pdf/PdfPage.h"

AnnotationCreation::AnnotationCreation(DocumentEdits &edits, int pageIndex, NewAnnotation annotation,
                                       std::optional<platform::PdfAnnotation> &made)
    : PageUndoCommand(edits, pageIndex, QString()), m_annotation(std::move(annotation)), m_made(&made)
{
}

void AnnotationCreation::redoOn(platform::PdfDocument &document, int pageIndex)
{
    try {
        const platform::PdfPage page = document.page(pageIndex);
        const platform::PdfAnnotation annotation = m_saved ? platform::PdfAnnotation::restore(page, *m_saved)
                                                           : AnnotationFactory::make(page, m_annotation);
        m_object = annotation.objectNumber();
        m_saved.reset();
        if (m_made) {
            *m_made = annotation;
            // The caller's optional is only promised to live through the push, so a later redo
            // must not write to it.
            m_made = nullptr;
        }
    } catch (const platform::PdfError &) {
        setObsolete(true);
    }
}

void AnnotationCreation::undoOn(platform::PdfDocument &document, int pageIndex)
{
    m_made = nullptr;
    std::optional<platform::PdfAnnotation> annotation;
    if (m_object)
        annotation = platform::PdfAnnotation::find(document.page(pageIndex), *m_object);
    if (!annotation) {
        // Deleted since: there is nothing to take away, and nothing to bring back.
        setObsolete(true);
        return;
    }
    // Without this copy the next redo would build from the description again and lose later
    // changes.
    m_saved = annotation->remove();
    m_object.reset();
}
