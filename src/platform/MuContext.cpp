#include "platform/MuContext.h"

#include <mutex>

namespace platform::mu {
namespace {

// Recursive: MuPDF 1.21 may take a lock it already holds. Its store compares keys under the
// allocation lock, and a comparison can allocate (it may first make a document's xref solid, as
// happens with a document whose pages were copied in).
std::recursive_mutex g_locks[FZ_LOCK_MAX];

void lockMutex(void *, int lock)
{
    g_locks[lock].lock();
}

void unlockMutex(void *, int lock)
{
    g_locks[lock].unlock();
}

void silence(void *, const char *) {}

void silenceContext(fz_context *ctx)
{
    fz_set_warning_callback(ctx, silence, nullptr);
    fz_set_error_callback(ctx, silence, nullptr);
}

// Lives for the whole process: clones of it may be alive on any thread until exit.
fz_context *baseContext()
{
    static fz_context *base = [] {
        static const fz_locks_context locks{nullptr, lockMutex, unlockMutex};
        fz_context *ctx = fz_new_context(nullptr, &locks, FZ_STORE_DEFAULT);
        if (!ctx)
            throw PdfError("MuPDF could not start");
        silenceContext(ctx);
        return ctx;
    }();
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

std::recursive_mutex g_use;

} // namespace

Lock::Lock() : held(g_use) {}

fz_context *context()
{
    thread_local ThreadContext local;
    if (!local.ctx) {
        local.ctx = fz_clone_context(baseContext());
        if (!local.ctx)
            throw PdfError("MuPDF could not start");
        silenceContext(local.ctx);
    }
    return local.ctx;
}

void throwCaught(fz_context *ctx)
{
    throw PdfError(fz_caught_message(ctx));
}

} // namespace platform::mu
