// The C library's allocator raises its thresholds whenever it frees a large block it had mapped
// of its own (a file's bytes, an image of a few MB): blocks up to that size then come from the
// arena of the thread that asks, and each arena keeps up to twice that size unused at its top,
// which malloc_trim gives back only for the main thread's arena. With a dozen threads that drew,
// read or freed documents, closing the last document then left megabytes more behind each round.
// Pinned at the allocator's own starting values, what documents leave is given back every time.
// Private to src/platform/.
#pragma once

#include <cstddef>

namespace platform::detail {

// Blocks of this size or more are mapped of their own; an arena keeps at most this much unused.
inline constexpr std::size_t kAllocatorThresholdBytes = std::size_t(128) << 10;

// Pins both thresholds, once per process; before the first document is made.
void pinAllocatorThresholds();

} // namespace platform::detail
