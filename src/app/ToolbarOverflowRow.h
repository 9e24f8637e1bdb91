// The row the toolbar's "››" button opens: one stand-in for each item the toolbar has no room for,
// each doing what its item does. A popup (a click elsewhere closes it) below the button, kept on
// the screen; picking anything in it closes it, once the pick has run.
#pragma once

#include <QFrame>
#include <QList>

class ToolbarOverflowRow : public QFrame {
    Q_OBJECT

public:
    explicit ToolbarOverflowRow(QWidget *parent = nullptr);

    // Takes the stand-ins (made with this row as their parent) in the order they show.
    void setItems(const QList<QWidget *> &items);
    // Shows the row below anchor.
    void showBelow(QWidget *anchor);
};
