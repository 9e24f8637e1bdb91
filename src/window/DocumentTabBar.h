// The toolbar look of the tab strip: one DocumentTabItem per open tab, in strip order and all of
// one width computed from the tab count, in a row that scrolls sideways (without scroll bars)
// only when it does not fit, followed by the "plus" button, which always stays visible. A row that
// scrolls keeps the current tab's item whole in view, since nothing shows that more tabs lie
// beyond the edge. Items are kept by tab id, so an item and its cover survive every change of the
// list but its own removal.
#pragma once

#include <QHash>
#include <QList>
#include <QUuid>
#include <QWidget>

class AppState;
class DocumentTabItem;
class QAbstractButton;
class QScrollArea;

class DocumentTabBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMaximumWidth = 720;

    explicit DocumentTabBar(AppState &appState, QWidget *parent = nullptr);

    // The width of every item for count tabs: 680 shared out, kept within 130 ... 220.
    static double tabWidth(qsizetype count);
    // The width the row of count items needs: items, the 1-point gaps and 4 points each side.
    static int rowWidth(qsizetype count);

    // The items in strip order.
    QList<DocumentTabItem *> items() const;
    DocumentTabItem *item(const QUuid &tabID) const { return m_items.value(tabID); }
    QAbstractButton *plusButton() const { return m_plus; }
    // Whether the row is wider than the room it has, so that it scrolls.
    bool isScrolling() const;
    QScrollArea *tabArea() const { return m_area; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void syncItems();
    // Once the layout has settled: scrolls the least that shows the current tab's item whole.
    void scheduleReveal();
    void revealActiveItem();

    AppState &m_appState;
    QScrollArea *m_area;
    QWidget *m_row;
    QAbstractButton *m_plus;
    QHash<QUuid, DocumentTabItem *> m_items;
    bool m_revealScheduled = false;
};
