// The "plus" button at the end of both looks of the tab strip: a plain square button whose whole
// frame takes clicks; a click (or Space while it has the focus) asks the window for its open
// panel for PDF files.
#pragma once

#include "window/TabStripButton.h"

class AppState;

class TabPlusButton : public TabStripButton {
    Q_OBJECT

public:
    // iconSize: the symbol's side in points; side: the square frame.
    TabPlusButton(AppState &appState, int iconSize, int side, QWidget *parent = nullptr);
};
