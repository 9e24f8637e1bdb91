// A placed signing field as the selection frame moves and resizes it: its id, its page and its
// bounds in page space. Writing the bounds touches nothing else; the host writes the field back
// when the frame commits, and moves the target along when pages move under its field.
#pragma once

#include "canvas/ResizableTarget.h"

#include <QPointer>
#include <QString>

namespace platform {
class PdfView;
}

class FieldResizeTarget : public ResizableTarget {
public:
    // The page is looked up in the view's document; the target is gone with the view or the page.
    FieldResizeTarget(QString id, int pageIndex, const QRectF &bounds, platform::PdfView *view);

    const QString &id() const { return m_id; }
    std::optional<int> pageIndex() const override;
    // The page the field lies on now, after pages moved.
    void setPageIndex(int pageIndex) { m_pageIndex = pageIndex; }
    QRectF bounds() const override { return m_bounds; }
    void setBounds(const QRectF &bounds) override { m_bounds = bounds; }
    bool isAnnotation() const override { return false; }

private:
    QString m_id;
    int m_pageIndex;
    QRectF m_bounds;
    QPointer<platform::PdfView> m_view;
};
