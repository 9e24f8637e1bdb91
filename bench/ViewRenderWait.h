// Waits, on the event loop, until a page view shows every visible tile of its current state.
#pragma once

namespace platform {
class PdfView;
}

void waitForRender(platform::PdfView &view);
