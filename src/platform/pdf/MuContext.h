// Access to MuPDF for the PDF layer. Every document has a base context of its own with its own
// bounded resource store: MuPDF 1.21's store compares keys by looking into the documents behind
// them, so two documents in one store can write into each other. Work that belongs to no document
// (fonts for drawing) runs in this thread's clone of the process's base context. All contexts
// share one set of locks, so a font may be used in a document's context; every object is dropped
// in the context (or a clone of it) that made it.
// The layer holds mu::Lock around every use of MuPDF. Work meant to run without it (rendering on
// workers) gives each worker its own fz_clone_context of the document's base context.
// MuPDF errors leave the layer as PdfError; code inside mu::guard must hold no C++ objects with
// destructors, since MuPDF unwinds with longjmp.
#pragma once

#include "platform/pdf/PdfError.h"

#include <mutex>

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

namespace platform::mu {

// Held while this thread uses MuPDF; re-entrant.
class Lock {
public:
    Lock();

private:
    std::unique_lock<std::recursive_mutex> held;
};

// A base context with a resource store of its own, bounded to storeBytes. Whatever is made in it
// must be dropped before it.
class BaseContext {
public:
    explicit BaseContext(size_t storeBytes);
    ~BaseContext();
    BaseContext(const BaseContext &) = delete;
    BaseContext &operator=(const BaseContext &) = delete;

    fz_context *get() const { return ctx; }

private:
    fz_context *ctx;
};

// The store of one document: enough for the fonts and images of the pages being shown.
constexpr size_t kDocumentStoreBytes = size_t(64) << 20;

// While alive, holds the lock and makes ctx this thread's context (what context() answers); the
// previous one comes back when it ends. Nests.
class Use {
public:
    explicit Use(fz_context *ctx);
    ~Use();
    Use(const Use &) = delete;
    Use &operator=(const Use &) = delete;

private:
    Lock lock;
    fz_context *previous;
};

// The context of this thread's innermost Use, else processContext().
fz_context *context();
// This thread's clone of the process's base context, for objects that belong to no document.
fz_context *processContext();

// Throws the error MuPDF has just caught on ctx as a PdfError.
[[noreturn]] void throwCaught(fz_context *ctx);

// Runs body(ctx) under fz_try in this thread's context; a MuPDF error becomes a PdfError once
// the try block has ended.
template <class Body> void guard(Body &&body)
{
    const Lock lock;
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

} // namespace platform::mu
