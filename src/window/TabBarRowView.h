// The row look of the tab strip, shown above the document: one cell per open tab, in strip order,
// sharing the row's width (the row never scrolls), then the "plus" button. Cells are kept by tab
// id; each shows the full title, the document symbol with the unsaved-changes dot (a busy
// indicator while saving) and a close button. The row reads its tabs and writes only the window
// state.
#pragma once

#include <QHash>
#include <QList>
#include <QUuid>
#include <QWidget>

class AppState;
class QAbstractButton;
class QHBoxLayout;
class TabCell;

class TabBarRowView : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 38;

    explicit TabBarRowView(AppState &appState, QWidget *parent = nullptr);

    // The cells in strip order.
    QList<TabCell *> cells() const;
    TabCell *cell(const QUuid &tabID) const { return m_cells.value(tabID); }
    QAbstractButton *plusButton() const { return m_plus; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void syncCells();

    AppState &m_appState;
    QHBoxLayout *m_layout;
    QAbstractButton *m_plus;
    QHash<QUuid, TabCell *> m_cells;
};
