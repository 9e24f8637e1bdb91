// A thread reading the text of page after page (a search's reader, an export): while a run is
// alive, the memory reading one page freed, and the buffers it filled (RunBuffer.h), serve the
// next, rather than going back to the system and being faulted in again page by page; they are
// freed when the run ends.
#pragma once

#include <memory>

namespace platform {

namespace mu {
class KeepFreedBlocks;
}

class PageTextRun {
public:
    PageTextRun();
    ~PageTextRun();
    PageTextRun(const PageTextRun &) = delete;
    PageTextRun &operator=(const PageTextRun &) = delete;

    // Whether a run is alive on this thread.
    static bool isRunning();
    // Calls release once this thread's outermost run ends (at once when none is alive).
    static void atEnd(void (*release)());

private:
    std::unique_ptr<mu::KeepFreedBlocks> m_keep;
};

} // namespace platform
