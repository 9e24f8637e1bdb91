// The toolbar look of the tab strip: one DocumentTabItem per open tab, in strip order and all of
// one width computed from the tab count, followed by the "plus" button, which always stays
// visible. A row a little too wide takes narrower items, down to the least width of the rule;
// when even those do not fit, the strip says so and lets every tab be reached: it shows as many
// whole items as fit, never fewer than one, between two buttons that scroll by one tab, and a
// button that lists every open tab in a menu; the current tab's item is kept whole in view. Items
// are kept by tab id, so an item and its cover survive every change of the list but its own
// removal. For the keyboard the tabs are one Tab stop, whose current tab shows the focus; the
// arrow keys (and Home, End) bring another tab forward. The menu and plus buttons are stops of
// their own.
#pragma once

#include <QHash>
#include <QList>
#include <QUuid>
#include <QWidget>

class AppState;
class DocumentTabItem;
class QAbstractButton;
class QMenu;

class DocumentTabBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMaximumWidth = 720;

    explicit DocumentTabBar(AppState &appState, QWidget *parent = nullptr);

    // The width of every item for count tabs: 680 shared out, kept within 130 ... 220.
    static double tabWidth(qsizetype count);
    // The width the row of count items needs: items, the 1-point gaps and 4 points each side.
    static int rowWidth(qsizetype count);
    // The width the items have now: tabWidth, or less where the strip is narrower.
    int itemWidth() const { return m_itemWidth; }

    // The items in strip order.
    QList<DocumentTabItem *> items() const;
    DocumentTabItem *item(const QUuid &tabID) const { return m_items.value(tabID); }
    QAbstractButton *plusButton() const { return m_plus; }
    // Shown only while the row does not fit: one tab back, one tab on, and the list of all tabs.
    QAbstractButton *scrollBackButton() const { return m_back; }
    QAbstractButton *scrollForwardButton() const { return m_forward; }
    QAbstractButton *tabMenuButton() const { return m_menuButton; }
    QMenu *tabMenu() const { return m_menu; }

    // Whether the row is wider than the room it has, so that it scrolls.
    bool isScrolling() const { return m_scrolling; }
    // The items in view: the index of the first and how many, all of them whole.
    int firstShownIndex() const { return m_first; }
    int shownCount() const { return m_shown; }
    // Whether the item stands whole in the visible part of the strip.
    bool showsWhole(const DocumentTabItem *item) const;
    // Moves the view by tabs items (negative: back), as far as the row goes.
    void scrollBy(int tabs);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void syncItems();
    // Places the row, the buttons and the view for the width the strip has now.
    void layOut();
    // Scrolls the least that shows the current tab's item whole.
    void revealActiveItem();
    void showFirst(int index);
    void fillMenu();
    // The current tab's item shows the focus while the strip has it.
    void showFocus();
    // The width of the buttons around a row that scrolls, with the plus button.
    int scrollingChromeWidth() const;

    AppState &m_appState;
    QWidget *m_view;
    QWidget *m_row;
    QAbstractButton *m_back;
    QAbstractButton *m_forward;
    QAbstractButton *m_menuButton;
    QMenu *m_menu;
    QAbstractButton *m_plus;
    QHash<QUuid, DocumentTabItem *> m_items;
    int m_itemWidth = 0;
    bool m_scrolling = false;
    int m_first = 0;
    int m_shown = 0;
    int m_wheelDelta = 0;
};
