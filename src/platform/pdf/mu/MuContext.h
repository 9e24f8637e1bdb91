// Access to MuPDF for the PDF layer. Every document has a base context of its own with its own
// bounded resource store: MuPDF 1.21's store compares keys by looking into the documents behind
// them, so two documents in one store can write into each other. Work that belongs to no document
// (fonts for drawing) runs in this thread's clone of the process's base context. All contexts
// share one set of locks, so a font may be used in a document's context; every object is dropped
// in the context (or a clone of it) that made it.
// There is no process-wide lock: a document's base context is used only under that document's
// own lock (detail::UseDocument), and work that runs without it (rendering a display list on a
// worker) uses a Clone of the base context, which belongs to its thread alone.
// MuPDF errors leave the layer as PdfError; code inside mu::guard must hold no C++ objects with
// destructors, since MuPDF unwinds with longjmp.
#pragma once

#include "platform/pdf/mu/PdfError.h"

#include <cstdint>

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

#include <memory>

namespace platform::mu {

// A base context with a resource store of its own, bounded to storeBytes. Whatever is made in it
// must be dropped before it.
class BaseContext {
public:
    // With ownLocks, the context and its clones take locks of their own rather than the ones
    // every other context shares: only for a context whose objects never meet another's.
    explicit BaseContext(size_t storeBytes, bool ownLocks = false);
    ~BaseContext();
    BaseContext(const BaseContext &) = delete;
    BaseContext &operator=(const BaseContext &) = delete;

    fz_context *get() const { return ctx; }

    // What the stores of every live base context may hold together: part of the process's
    // memory budget for rendering.
    static size_t storeBytesInUse();

private:
    struct LockSet;
    std::unique_ptr<LockSet> locks; // made before the context, dropped after it
    fz_context *ctx;
    size_t storeBytes;
};

// The store of one document: enough for the fonts and decoded images of the pages being shown.
constexpr size_t kDocumentStoreBytes = size_t(32) << 20;
// The store of a twin, which only reads text: the fonts of a few pages (it decodes no image).
constexpr size_t kTwinStoreBytes = size_t(8) << 20;

// While alive, makes ctx this thread's context (what context() answers); the previous one comes
// back when it ends. Nests. Takes no lock: whoever shares ctx with other threads serialises.
class Use {
public:
    explicit Use(fz_context *ctx);
    ~Use();
    Use(const Use &) = delete;
    Use &operator=(const Use &) = delete;

private:
    fz_context *previous;
};

// A clone of a base context for this thread alone: it shares the base's store and locks, so
// what it makes can be used in the base and the other way round. The base must outlive it.
class Clone {
public:
    explicit Clone(fz_context *base);
    ~Clone();
    Clone(const Clone &) = delete;
    Clone &operator=(const Clone &) = delete;

    fz_context *get() const { return ctx; }

private:
    fz_context *ctx;
};

// The context of this thread's innermost Use, else processContext().
fz_context *context();
// This thread's clone of the process's base context, for objects that belong to no document.
fz_context *processContext();

// What this thread has allocated through MuPDF and not freed (less what it freed of others'): the
// growth across a call is what the call kept, a display list's size, say.
std::int64_t threadAllocatedBytes();

// While alive, small blocks (16 KB at most) this thread frees through MuPDF are kept, up to 4 MB,
// for its next allocations of their size, and freed when the outermost one ends. A thread that
// reads page after page reuses what the page before freed (the structured text's pool, most of it)
// instead of handing it back and faulting it in again.
class KeepFreedBlocks {
public:
    KeepFreedBlocks();
    ~KeepFreedBlocks();
    KeepFreedBlocks(const KeepFreedBlocks &) = delete;
    KeepFreedBlocks &operator=(const KeepFreedBlocks &) = delete;
};

// Throws the error MuPDF has just caught on ctx as a PdfError.
[[noreturn]] void throwCaught(fz_context *ctx);

// Runs body(ctx) under fz_try in this thread's context; a MuPDF error becomes a PdfError once
// the try block has ended.
template <class Body> void guard(Body &&body)
{
    fz_context *ctx = context();
    fz_try(ctx)
    {
        body(ctx);
    }
    fz_catch(ctx)
    {
        throwCaught(ctx);
    }
}

// The document in size bytes at start, which must outlive it (MuPDF reads them in place); throws a
// PdfError when MuPDF cannot open them.
pdf_document *openDocument(const unsigned char *start, size_t size);

} // namespace platform::mu
