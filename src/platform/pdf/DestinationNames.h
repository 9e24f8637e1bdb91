// What a link names as its destination, and what a destination's name or dictionary stands for:
// the destination array, looked up through the catalog's /Dests and its /Names tree. The page
// table reads the pages that links name by number with it, the links where they lead. Private to
// the PDF layer.
#pragma once

#include "platform/pdf/mu/MuContext.h"

namespace platform::detail {

// What a link annotation leads to inside its document, names not yet looked up: its /Dest, else
// the /D of its action when that is a GoTo (the action is /A, else the release or press action of
// /AA, as MuPDF reads links); nullptr for any other annotation. Plain C: inside mu::guard.
pdf_obj *linkGoTo(fz_context *ctx, pdf_obj *annot);

// The action a link annotation runs when it has no /Dest: /A, else the release or press action
// of /AA; nullptr without one. Plain C.
pdf_obj *linkAction(fz_context *ctx, pdf_obj *annot);

// A named destination: the catalog's /Dests dictionary (keyed by names) first, then its /Names
// tree of destinations (keyed by strings), either spelling looked up in both, as files mix them.
// nullptr when the document has no such name. Plain C.
pdf_obj *namedDestination(fz_context *ctx, pdf_document *doc, pdf_obj *name);

// How a destination's name is looked up: namedDestination, or MuPDF's own pdf_lookup_dest for
// code that must follow what MuPDF itself did (it never falls back to the /Names tree when the
// catalog has /Dests, and looks names up as they are spelled).
using NameLookup = pdf_obj *(*)(fz_context *, pdf_document *, pdf_obj *);

// The destination array dest stands for: a name or string looked up, a dictionary through its
// /D, a few steps at most; nullptr when it names none. Plain C.
pdf_obj *resolvedDestination(fz_context *ctx, pdf_document *doc, pdf_obj *dest,
                             NameLookup lookup = namedDestination);

} // namespace platform::detail
