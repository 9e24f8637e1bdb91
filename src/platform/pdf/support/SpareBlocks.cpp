/*
 * Recycles blocks of 32 KB to 4 MB through one table of 16 slots that all threads share under a
 * mutex. A freed block enters a slot, pushing out older ones if need be, and a later request of
 * similar size takes it out again. Other sizes go straight to malloc and free.
 */
#include "platform/pdf/support/SpareBlocks.h"

#include <malloc.h>

#include <array>
#include <cstdlib>
#include <mutex>

namespace platform {
namespace {

struct Spare {
    void *block = nullptr;
    std::size_t bytes = 0;
    unsigned long long kept = 0; // when it was kept: the oldest goes first
};

struct Spares {
    std::mutex mutex;
    std::array<Spare, spareblocks::kMaxBlocks> slots;
    std::size_t bytes = 0;
    unsigned long long clock = 0;
};

// Never destroyed: blocks may be freed by threads that outlive static destruction.
Spares &spares()
{
    static Spares *instance = new Spares;
    return *instance;
}

bool keptSize(std::size_t bytes)
{
#if defined(__SANITIZE_ADDRESS__)
    // A block handed out again would hide a use after free from the address sanitizer.
    (void)bytes;
    return false;
#else
    return bytes >= spareblocks::kMinBytes && bytes <= spareblocks::kMaxBytes;
#endif
}

} // namespace

void *allocateBlock(std::size_t size)
{
    if (keptSize(size)) {
        Spares &all = spares();
        std::lock_guard<std::mutex> held(all.mutex);
        Spare *best = nullptr;
        // The smallest fit wins, and about half of it at most goes unused: a request for 100 KB
        // can take a kept block of 150 KB, but not one of 300 KB.
        for (Spare &spare : all.slots)
            if (spare.block && spare.bytes >= size && spare.bytes / 2 <= size &&
                (!best || spare.bytes < best->bytes))
                best = &spare;
        if (best) {
            void *block = best->block;
            all.bytes -= best->bytes;
            *best = {};
            return block;
        }
    }
    // One byte for a request of none, since malloc(0) may return null, which would read as out of
    // memory.
    return std::malloc(size == 0 ? 1 : size);
}

void freeBlock(void *block)
{
    if (!block)
        return;
    // The usable size can exceed what was requested; it decides whether the block is kept and what
    // it counts for.
    const std::size_t bytes = malloc_usable_size(block);
    if (!keptSize(bytes)) {
        std::free(block);
        return;
    }
    std::array<void *, spareblocks::kMaxBlocks> evicted{};
    int evictedCount = 0;
    {
        Spares &all = spares();
        std::lock_guard<std::mutex> held(all.mutex);
        // Room for it: the oldest kept blocks go.
        for (;;) {
            Spare *free = nullptr;
            Spare *oldest = nullptr;
            for (Spare &spare : all.slots) {
                if (!spare.block)
                    free = free ? free : &spare;
                else if (!oldest || spare.kept < oldest->kept)
                    oldest = &spare;
            }
            // Each pass that fails empties one slot, so 16 evictions are the limit. With 1 MB (the
            // oldest) and 2 MB kept, 1.5 MB more would make 4.5 MB; the 1 MB goes and 3.5 MB fits.
            if (free && all.bytes + bytes <= spareblocks::kMaxBytes) {
                *free = {block, bytes, ++all.clock};
                all.bytes += bytes;
                block = nullptr;
                break;
            }
            evicted[size_t(evictedCount++)] = oldest->block;
            all.bytes -= oldest->bytes;
            *oldest = {};
        }
    }
    // Outside the lock: giving a mapped block back is a system call.
    for (int i = 0; i < evictedCount; ++i)
        std::free(evicted[size_t(i)]);
}

std::size_t spareBlockBytes()
{
    Spares &all = spares();
    std::lock_guard<std::mutex> held(all.mutex);
    return all.bytes;
}

void dropSpareBlocksAbove(std::size_t bytes)
{
    std::array<void *, spareblocks::kMaxBlocks> going{};
    int count = 0;
    {
        Spares &all = spares();
        std::lock_guard<std::mutex> held(all.mutex);
        for (Spare &spare : all.slots) {
            // A block of exactly this size stays; 0 drops them all.
            if (spare.block && spare.bytes > bytes) {
                going[size_t(count++)] = spare.block;
                all.bytes -= spare.bytes;
                spare = {};
            }
        }
    }
    for (int i = 0; i < count; ++i)
        std::free(going[size_t(i)]);
}

} // namespace platform
