// Closing the document window or quitting: asks about every modified tab first and runs `proceed`
// only when the user lets the window go, and only while `window` still exists.
#pragma once

#include <functional>

class AppState;
class QWidget;

// Returns at once; the question runs on from the event loop.
void closeAfterConfirming(AppState &state, QWidget *window, std::function<void()> proceed);
