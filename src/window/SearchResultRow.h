// One hit in the search results list: the hit's snippet (the hit in bold) in at most two lines,
// on an accent background with white text while it is the current match. A click anywhere on the
// row reports the match; the row keeps no selection of its own.
#pragma once

#include "document/DocumentSearch.h"

#include <QWidget>

class QTextLayout;

class SearchResultRow : public QWidget {
    Q_OBJECT

public:
    explicit SearchResultRow(const DocumentSearch::Match &match, QWidget *parent = nullptr);

    int matchID() const { return m_match.id; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    void selected(int matchID);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    // Lays the snippet out for the text width; at most two lines are kept.
    int layOut(QTextLayout &layout, int textWidth) const;

    DocumentSearch::Match m_match;
    bool m_selected = false;
    bool m_hovered = false;
};
