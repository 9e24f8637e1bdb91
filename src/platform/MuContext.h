// Access to MuPDF for the PDF layer: one locked base context per process and a clone per thread,
// with MuPDF's messages silenced. MuPDF errors leave the layer as PdfError; code inside mu::guard
// must hold no C++ objects with destructors, since MuPDF unwinds with longjmp.
#pragma once

#include "platform/PdfError.h"

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

namespace platform::mu {

// This thread's context, made on first use from the process's base context.
fz_context *context();

// Throws the error MuPDF has just caught on ctx as a PdfError.
[[noreturn]] void throwCaught(fz_context *ctx);

// Runs body(ctx) under fz_try; a MuPDF error becomes a PdfError once the try block has ended.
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

} // namespace platform::mu
