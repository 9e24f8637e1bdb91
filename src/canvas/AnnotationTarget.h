// An annotation as the selection frame sees it: every move, resize and removal goes through the
// tab's edits, so the tab is modified and the page is drawn anew. Once the annotation or the
// edits are gone it has no page and changes nothing. While a writer holds the document (which then
// does not change) it answers what it read last, so the frame is drawn without waiting.
#pragma once

#include "canvas/ResizableTarget.h"
#include "platform/pdf/drawing/PdfAnnotation.h"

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
    bool isHeld() const;

    QPointer<DocumentEdits> m_edits;
    platform::PdfAnnotation m_annotation;
    mutable std::optional<int> m_page;
    mutable QRectF m_bounds;
    mutable std::optional<QLineF> m_line;
};
