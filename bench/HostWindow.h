// The application's one document window, made and painted once per case: every document of the
// case is shown in it, as the application shows every document in its one window. A new
// top-level window each round would time its fresh backing store's first touch (a thousand page
// faults), which no open pays.
#pragma once

#include <QWidget>

class HostWindow {
public:
    HostWindow();
    // Shows content in the window, beside nothing else; the caller owns content.
    void show(QWidget &content);

private:
    QWidget m_window;
};
