// Access to MuPDF for the PDF layer: one locked base context per process and a clone per thread,
// with MuPDF's messages silenced. MuPDF errors leave the layer as PdfError; code inside mu::guard
// must hold no C++ objects with destructors, since MuPDF unwinds with longjmp.
// MuPDF 1.21's shared store resolves objects of other documents when it compares keys, so two
// threads working on two documents can still collide: the layer holds mu::Lock around every use.
#pragma once

#include "platform/PdfError.h"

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

// This thread's context, made on first use from the process's base context.
fz_context *context();

// Throws the error MuPDF has just caught on ctx as a PdfError.
[[noreturn]] void throwCaught(fz_context *ctx);

// Runs body(ctx) under fz_try; a MuPDF error becomes a PdfError once the try block has ended.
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
