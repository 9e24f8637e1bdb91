#include "platform/pdf/mu/MuContext.h"

#include "platform/pdf/support/ShortHoldMutex.h"
#include "platform/pdf/support/SpareBlocks.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace platform::mu {
namespace {

// Recursive: MuPDF 1.21 may take a lock it already holds. Its store compares keys under the
// allocation lock, and a comparison can allocate (it may first make a document's xref solid, as
// happens with a document whose pages were copied in).
ShortHoldMutex g_locks[FZ_LOCK_MAX];

void lockMutex(void *, int lock)
{
    g_locks[lock].lock();
}

void unlockMutex(void *, int lock)
{
    g_locks[lock].unlock();
}

// One set for every context: fonts and other shared objects count their references and call
// FreeType under these locks whichever context they are used in.
const fz_locks_context g_sharedLocks{nullptr, lockMutex, unlockMutex};

// Every context allocates through these, which count what each thread holds. Large blocks are
// kept for the next document's (SpareBlocks.h).
thread_local std::int64_t t_allocated = 0;

// What a thread frees while it keeps freed blocks (KeepFreedBlocks), by their usable size; the
// most recently freed of a size is taken first.
struct FreedBlocks {
    static constexpr size_t kLargestBlock = size_t(16) << 10;
    static constexpr size_t kMostBytes = size_t(4) << 20;
    static constexpr size_t kStep = 8; // malloc's usable sizes differ by multiples of this
    int keeping = 0;
    size_t bytes = 0;
    std::vector<std::vector<void *>> bySize; // index: usable size / kStep

    void *take(size_t size)
    {
        // A block at most 64 bytes larger than asked for.
        const size_t first = (size + kStep - 1) / kStep;
        for (size_t k = first; k < std::min(first + 64 / kStep, bySize.size()); ++k) {
            if (!bySize[k].empty()) {
                void *block = bySize[k].back();
                bySize[k].pop_back();
                bytes -= k * kStep;
                return block;
            }
        }
        return nullptr;
    }
    bool keep(void *block, size_t usable)
    {
        if (usable > kLargestBlock || usable % kStep != 0 || bytes + usable > kMostBytes)
            return false;
        if (bySize.empty())
            bySize.resize(kLargestBlock / kStep + 1);
        bySize[usable / kStep].push_back(block);
        bytes += usable;
        return true;
    }
    void freeAll()
    {
        for (std::vector<void *> &blocks : bySize) {
            for (void *block : blocks)
                std::free(block);
        }
        std::vector<std::vector<void *>>().swap(bySize);
        bytes = 0;
    }
};
thread_local FreedBlocks t_freed;

void *countedMalloc(void *, size_t size)
{
    void *block = t_freed.keeping > 0 ? t_freed.take(size) : nullptr;
    if (!block)
        block = allocateBlock(size);
    if (block)
        t_allocated += std::int64_t(malloc_usable_size(block));
    return block;
}

void *countedRealloc(void *, void *old, size_t size)
{
    const std::int64_t before = old ? std::int64_t(malloc_usable_size(old)) : 0;
    void *block = std::realloc(old, size);
    if (block)
        t_allocated += std::int64_t(malloc_usable_size(block)) - before;
    else if (size == 0)
        t_allocated -= before;
    return block;
}

void countedFree(void *, void *block)
{
    if (!block)
        return;
    const size_t usable = malloc_usable_size(block);
    t_allocated -= std::int64_t(usable);
    if (t_freed.keeping > 0 && t_freed.keep(block, usable))
        return;
    freeBlock(block);
}

const fz_alloc_context g_countedAlloc{nullptr, countedMalloc, countedRealloc, countedFree};

void silence(void *, const char *) {}

void silenceContext(fz_context *ctx)
{
    fz_set_warning_callback(ctx, silence, nullptr);
    fz_set_error_callback(ctx, silence, nullptr);
}

fz_context *newBaseContext(size_t storeBytes, const fz_locks_context *locks = &g_sharedLocks)
{
    fz_context *ctx = fz_new_context(&g_countedAlloc, locks, storeBytes);
    if (!ctx)
        throw PdfError("MuPDF could not start");
    silenceContext(ctx);
    return ctx;
}

// Lives for the whole process: clones of it may be alive on any thread until exit. It holds no
// document, so its store stays small.
fz_context *processBase()
{
    static fz_context *base = newBaseContext(size_t(16) << 20);
    return base;
}

struct ThreadContext {
    fz_context *ctx = nullptr;
    ~ThreadContext()
    {
        if (ctx)
            fz_drop_context(ctx);
    }
};

thread_local fz_context *t_current = nullptr;

} // namespace

namespace {

std::atomic<size_t> g_storeBytes{0};

} // namespace

struct BaseContext::LockSet {
    ShortHoldMutex mutexes[FZ_LOCK_MAX];
    fz_locks_context locks{this, lock, unlock};

    static void lock(void *user, int which) { static_cast<LockSet *>(user)->mutexes[which].lock(); }
    static void unlock(void *user, int which) { static_cast<LockSet *>(user)->mutexes[which].unlock(); }
};

BaseContext::BaseContext(size_t storeBytes, bool ownLocks)
    : locks(ownLocks ? std::make_unique<LockSet>() : nullptr),
      ctx(newBaseContext(storeBytes, locks ? &locks->locks : &g_sharedLocks)), storeBytes(storeBytes)
{
    g_storeBytes += storeBytes;
}

BaseContext::~BaseContext()
{
    fz_drop_context(ctx);
    g_storeBytes -= storeBytes;
}

size_t BaseContext::storeBytesInUse()
{
    return g_storeBytes;
}

Clone::Clone(fz_context *base) : ctx(fz_clone_context(base))
{
    if (!ctx)
        throw PdfError("MuPDF could not start");
    silenceContext(ctx);
}

Clone::~Clone()
{
    fz_drop_context(ctx);
}

Use::Use(fz_context *ctx) : previous(t_current)
{
    t_current = ctx;
}

Use::~Use()
{
    t_current = previous;
}

fz_context *context()
{
    return t_current ? t_current : processContext();
}

fz_context *processContext()
{
    thread_local ThreadContext local;
    if (!local.ctx) {
        local.ctx = fz_clone_context(processBase());
        if (!local.ctx)
            throw PdfError("MuPDF could not start");
        silenceContext(local.ctx);
    }
    return local.ctx;
}

std::int64_t threadAllocatedBytes()
{
    return t_allocated;
}

KeepFreedBlocks::KeepFreedBlocks()
{
    ++t_freed.keeping;
}

KeepFreedBlocks::~KeepFreedBlocks()
{
    if (--t_freed.keeping == 0)
        t_freed.freeAll();
}

void throwCaught(fz_context *ctx)
{
    throw PdfError(fz_caught_message(ctx));
}

pdf_document *openDocument(const unsigned char *start, size_t size)
{
    pdf_document *doc = nullptr;
    guard([&](fz_context *ctx) {
        fz_stream *stream = fz_open_memory(ctx, start, size);
        fz_try(ctx)
        {
            doc = pdf_open_document_with_stream(ctx, stream);
        }
        fz_always(ctx)
        {
            fz_drop_stream(ctx, stream);
        }
        fz_catch(ctx)
        {
            fz_rethrow(ctx);
        }
    });
    return doc;
}

} // namespace platform::mu
