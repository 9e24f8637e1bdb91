#include "platform/pdf/support/AllocatorThresholds.h"

#include <malloc.h>

namespace platform::detail {

void pinAllocatorThresholds()
{
    static const bool pinned = [] {
        // Setting either one stops the allocator from raising both.
        mallopt(M_MMAP_THRESHOLD, int(kMappedBlockBytes));
        mallopt(M_TRIM_THRESHOLD, int(kArenaTopBytes));
        return true;
    }();
    (void)pinned;
}

} // namespace platform::detail
