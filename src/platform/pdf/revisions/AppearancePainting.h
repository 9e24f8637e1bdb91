// Whether an appearance stream (a Form XObject) paints anything as MuPDF draws it: run by MuPDF's
// own interpreter, as it runs an annotation's look, onto a device that notes the first mark left
// inside the clip: a path filled or stroked, text in a render mode that fills or strokes it, a
// shading, an image, a pattern's tile. What MuPDF reads is what counts (operators written with
// #xx escapes, forms nested in forms, inline images); a path only clipped or ended with n, text in
// render mode 3 or 7, optional content that is off and whatever lies outside the clip (the form's
// /BBox first) paint nothing. Read for the screen and for print: either one painting is enough.
// The colour does not matter: a white box hides what lies under it. Private to src/platform/.
#pragma once

#include "platform/pdf/mu/MuContext.h"

namespace platform::detail {

class AppearancePainting {
public:
    // Under the document's lock, in its context; appearance is the stream as found. True too when
    // MuPDF reports an error or cannot read it whole: what cannot be read is taken to paint.
    // Never throws.
    static bool paints(fz_context *ctx, pdf_obj *appearance);
};

} // namespace platform::detail
