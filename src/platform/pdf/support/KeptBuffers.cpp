/*
 * Lists one release function per registered kind of buffer and calls them all on request.
 */
#include "platform/pdf/support/KeptBuffers.h"

namespace platform::detail {

namespace {

struct Kinds {
    std::mutex mutex;
    std::vector<void (*)()> releases;
};

// Never destroyed, as the pools themselves.
Kinds &kinds()
{
    static Kinds *instance = new Kinds;
    return *instance;
}

} // namespace

void registerKeptBuffers(void (*release)())
{
    Kinds &all = kinds();
    const std::lock_guard<std::mutex> held(all.mutex);
    all.releases.push_back(release);
}

void releaseKeptBuffers()
{
    std::vector<void (*)()> releases;
    {
        Kinds &all = kinds();
        const std::lock_guard<std::mutex> held(all.mutex);
        // Copied so that releases run unlocked: one may wait in pool() for a thread still
        // registering, which itself needs this mutex.
        releases = all.releases;
    }
    for (void (*release)() : releases)
        release();
}

} // namespace platform::detail
