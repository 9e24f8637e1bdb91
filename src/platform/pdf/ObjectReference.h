// The one way the PDF layer refers to an object that exists. MuPDF keeps, where an object stored
// in an object stream has its generation, the object's place in that stream, and resolves a
// reference whatever generation it names; a written file defines such an object with generation
// 0, and readers other than MuPDF take a reference that names another generation for null (a
// page tree of such references reads as no pages). Private to the PDF layer.
#pragma once

#include "platform/pdf/mu/MuContext.h"

namespace platform::detail {

// The generation with which a written file defines object number: 0 for one kept in an object
// stream, the cross-reference table's for any other (an object reused by an incremental update
// may have one above 0). Plain C: runs inside mu::guard or fz_try.
int writtenGeneration(fz_context *ctx, pdf_document *doc, int number);

// A new reference to object number, to be dropped by the caller: held, a reference to it the
// document already holds, when held names it as a written file defines it; else one made anew.
// Plain C: runs inside mu::guard or fz_try.
pdf_obj *objectReference(fz_context *ctx, pdf_document *doc, int number, pdf_obj *held = nullptr);

} // namespace platform::detail
