/*
 * Counts the live runs on the current thread and, when the last one ends, calls the release
 * functions registered meanwhile, each once.
 */
#include "platform/pdf/mu/PageTextRun.h"

#include "platform/pdf/mu/MuContext.h"

#include <vector>

namespace platform {

namespace {

struct ThreadRuns {
    int alive = 0;
    std::vector<void (*)()> atEnd;
};
thread_local ThreadRuns t_runs;

} // namespace

PageTextRun::PageTextRun() : m_keep(std::make_unique<mu::KeepFreedBlocks>())
{
    ++t_runs.alive;
}

PageTextRun::~PageTextRun()
{
    if (--t_runs.alive > 0)
        return;
    // The list is emptied before any release runs; with the count at zero, an atEnd call made from
    // one releases at once.
    std::vector<void (*)()> releases;
    releases.swap(t_runs.atEnd);
    for (void (*release)() : releases)
        release();
}

bool PageTextRun::isRunning()
{
    return t_runs.alive > 0;
}

void PageTextRun::atEnd(void (*release)())
{
    if (t_runs.alive == 0) {
        release();
        return;
    }
    for (void (*known)() : t_runs.atEnd) {
        if (known == release)
            return;
    }
    t_runs.atEnd.push_back(release);
}

} // namespace platform
