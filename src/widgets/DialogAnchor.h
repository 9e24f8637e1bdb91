// The window a message about the documents attaches to: the active window while it is shown, else
// the visible document window, else none (the box is then a window of its own).
#pragma once

class QWidget;

QWidget *dialogAnchor();
