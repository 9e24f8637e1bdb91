// The C library's allocator raises its thresholds whenever it frees a large block it had mapped
// of its own (a file's bytes, an image of a few MB): blocks up to that size then come from the
// arena of the thread that asks, and each arena keeps up to twice that size unused at its top,
// which malloc_trim gives back only for the main thread's arena. With a dozen threads that drew,
// read or freed documents, closing the last document then left megabytes more behind each round.
// Pinned, an arena keeps little unused at its top and what documents leave is given back every
// time. Blocks up to a few MB come from the arenas: mapped of their own, each reallocation of a
// growing text (a long answer of the assistant) would touch fresh memory again.
// Private to src/platform/.
#pragma once

#include <cstddef>

namespace platform::detail {

// Blocks of this size or more are mapped of their own (page images have their own pool).
inline constexpr std::size_t kMappedBlockBytes = std::size_t(4) << 20;
// An arena keeps at most this much unused at its top.
inline constexpr std::size_t kArenaTopBytes = std::size_t(128) << 10;

// Pins both thresholds, once per process; before the first document is made.
void pinAllocatorThresholds();

} // namespace platform::detail
