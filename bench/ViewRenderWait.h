// Waiting on the event loop while workers draw: the GUI thread sleeps until an event arrives, as
// it does in the application, so the wait takes no processor from the render workers.
#pragma once

#include <functional>

namespace platform {
class PdfView;
}

// Runs the event loop until done() answers true (asked each time the loop would sleep, and every
// 5 ms), then handles what is left to do, such as painting what the last event brought.
void waitUntil(const std::function<bool()> &done);

// Until a page view shows every visible tile of its current state.
void waitForRender(platform::PdfView &view);
