// What both looks of the tab strip share in a cell for one tab: the hover flag, a click outside
// the close button selects the tab, the close button asks to close it, and a change of the window's
// current tab or of the tab's title, unsaved-changes or saving state repaints the cell. The cell
// keeps no state of the tab's own; it holds the tab weakly, since a closed tab goes before its cell.
#pragma once

#include <QPointer>
#include <QUuid>
#include <QWidget>

class AppState;
class BusyAnimation;
class DocumentTab;
class QPainterPath;
class TabCloseButton;

class TabCell : public QWidget {
    Q_OBJECT

public:
    QUuid tabID() const { return m_tabID; }
    // True exactly when the window's current tab id is this cell's.
    bool isActive() const;
    bool isHovered() const { return m_hovered; }
    TabCloseButton *closeButton() const { return m_close; }
    // Whether the cell shows the strip's keyboard focus (its strip has it and the cell is current).
    bool showsFocus() const { return m_showsFocus; }
    void setShowsFocus(bool shows);

protected:
    // closeInset: the gap between the close button and the trailing edge.
    TabCell(AppState &appState, DocumentTab &tab, int closeInset, QWidget *parent);

    DocumentTab *tab() const;
    int busyPhase() const;
    // The area that takes clicks and hovering.
    virtual QPainterPath clickShape() const = 0;
    // Brings the cell up to date with its tab and the window state, then repaints.
    virtual void refresh();

    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    AppState &m_appState;
    QPointer<DocumentTab> m_tab;
    const QUuid m_tabID;
    const int m_closeInset;
    TabCloseButton *m_close;
    BusyAnimation *m_busy;
    bool m_hovered = false;
    bool m_pressed = false;
    bool m_showsFocus = false;
};
