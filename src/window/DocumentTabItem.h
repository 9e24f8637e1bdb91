// One tab of the toolbar look of the tab strip: cover or symbol, unsaved-changes dot, title
// without its extension and a close button, in a fixed width × 30 frame, with the full title as
// tooltip. Besides the hover flag its own state is the cover, rendered once off the GUI thread when
// the item is first shown and never redone.
#pragma once

#include "window/TabCell.h"

#include <QImage>

class QPainter;

class DocumentTabItem : public TabCell {
    Q_OBJECT

public:
    static constexpr int kHeight = 30;

    DocumentTabItem(AppState &appState, DocumentTab &tab, int width, QWidget *parent = nullptr);

    void setTabWidth(int width);
    // The first page, once rendered; null before and for a document without pages.
    const QImage &coverImage() const { return m_cover; }

    // The title shown: the last path extension removed ("a.b.pdf" → "a.b", "Avtal 1.2" →
    // "Avtal 1"); a title without one, or whose only dot starts it, stays whole.
    static QString displayTitle(const QString &title);
    // The tooltip: the full title, with a note while changes are unsaved.
    static QString helpText(const QString &title, bool modified);

signals:
    // The cover render has finished, with or without an image.
    void coverRendered();

protected:
    QPainterPath clickShape() const override;
    void refresh() override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void renderCover();
    void paintIcon(QPainter &painter, const QRectF &box) const;

    QImage m_cover;
    bool m_coverStarted = false;
};
