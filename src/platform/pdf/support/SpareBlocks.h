// Large blocks kept for reuse. Opening a large document needs a few blocks of hundreds of KB (the
// cross-reference table, the per-page arrays of the page view and the sidebar) and a MuPDF
// context of 60 KB for each thread that draws it; after the last close hands memory back, each
// fresh one costs a page fault per 4 KB touched, a few ms before page one. The blocks freed last
// are kept, bounded, and the next request of about their size takes one. Everything else still
// goes back to the allocator, so memory after the last close stays within the bound of what the
// previous close kept.
#pragma once

#include <cstddef>
#include <new>

namespace platform {

namespace spareblocks {
// Blocks from this size up to kMaxBytes are kept; at most kMaxBytes in all.
inline constexpr std::size_t kMinBytes = std::size_t(32) << 10;
inline constexpr std::size_t kMaxBytes = std::size_t(4) << 20;
inline constexpr int kMaxBlocks = 16;
// The largest block an open asks for, with room: over a working session, about 230 KB.
inline constexpr std::size_t kLargestOpenBytes = std::size_t(512) << 10;
} // namespace spareblocks

// A block of at least size bytes (malloc's alignment), a kept one when one of size to twice size
// is there; nullptr when memory runs out.
void *allocateBlock(std::size_t size);
// Frees block (from allocateBlock) or keeps it for the next request; the oldest kept blocks go
// when the bound is reached.
void freeBlock(void *block);
// What is kept now, in bytes.
std::size_t spareBlockBytes();
// Frees the kept blocks larger than bytes. After the last close, those are what pages drew (an
// image's stream, a long content stream), not what the next open asks for.
void dropSpareBlocksAbove(std::size_t bytes);

// For large per-page arrays that every open of a document makes anew.
template <class T> struct SpareBlockAllocator {
    using value_type = T;
    SpareBlockAllocator() = default;
    template <class U> SpareBlockAllocator(const SpareBlockAllocator<U> &) {}
    T *allocate(std::size_t count)
    {
        if (void *block = allocateBlock(count * sizeof(T)))
            return static_cast<T *>(block);
        throw std::bad_alloc();
    }
    void deallocate(T *block, std::size_t) { freeBlock(block); }
    friend bool operator==(const SpareBlockAllocator &, const SpareBlockAllocator &) { return true; }
};

} // namespace platform
