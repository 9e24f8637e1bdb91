// An annotation as the selection frame sees it: every move, resize and removal goes through the
// tab's edits, so the tab is modified and the page is drawn anew. Once the annotation or the
// edits are gone it has no page and changes nothing.
#pragma once

#include "canvas/ResizableTarget.h"
#include "platform/pdf/PdfAnnotation.h"

#include <QPointer>

class DocumentEdits;

class AnnotationTarget : public ResizableTarget {
public:
    AnnotationTarget(DocumentEdits &edits, platform::PdfAnnotation annotation);

    const platform::PdfAnnotation &annotation() const { return m_annotation; }

    std::optional<int> pageIndex() const override;
    QRectF bounds() const override;
    void setBounds(const QRectF &bounds) override;
    std::optional<QLineF> line() const override;
    void setBoundsAndLine(const QRectF &bounds, const QLineF &line) override;
    // Takes the annotation off its page; false when it was no longer there.
    bool remove();

private:
    QPointer<DocumentEdits> m_edits;
    platform::PdfAnnotation m_annotation;
};
