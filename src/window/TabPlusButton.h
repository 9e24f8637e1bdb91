// The "plus" button at the end of both looks of the tab strip: a plain square button whose whole
// frame takes clicks; a click asks the window for its open panel for PDF files.
#pragma once

#include <QAbstractButton>

class AppState;

class TabPlusButton : public QAbstractButton {
    Q_OBJECT

public:
    // iconSize: the symbol's side in points; side: the square frame.
    TabPlusButton(AppState &appState, int iconSize, int side, QWidget *parent = nullptr);

    QSize sizeHint() const override { return {m_side, m_side}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_iconSize;
    int m_side;
};
