// The undo step of a created annotation: redo makes it (the first time from its description,
// afterwards from the copy its undo kept), undo takes it away again. It names the annotation by
// its page's identity and its object number, so page edits and line replacements in between
// leave it on the right annotation; when the annotation or its page is gone, the step does
// nothing and leaves the history.
#pragma once

#include "annotations/NewAnnotation.h"
#include "document/PageUndoCommand.h"
#include "platform/pdf/drawing/PdfAnnotation.h"

#include <optional>

class AnnotationCreation : public PageUndoCommand {
public:
    // made receives the annotation when the first redo (the push) makes it; it must outlive the
    // push only.
    AnnotationCreation(DocumentEdits &edits, int pageIndex, NewAnnotation annotation,
                       std::optional<platform::PdfAnnotation> &made);

    // The annotation's object number while it is on its page.
    std::optional<int> objectNumber() const { return m_object; }

protected:
    void redoOn(platform::PdfDocument &document, int pageIndex) override;
    void undoOn(platform::PdfDocument &document, int pageIndex) override;

private:
    NewAnnotation m_annotation;
    std::optional<platform::PdfAnnotation> *m_made;
    std::optional<int> m_object;
    std::optional<platform::PdfAnnotation::Saved> m_saved;
};
