// A page's structured text as a reader sees it: glyphs that an opaque white rectangle painted
// later covers are left out. A replaced line whose old glyphs could not be taken out of the
// content safely stays there under such a box, and must not come back in the page's text. The
// glyphs of an /ActualText span carry the span's code (ActualTextSpans). Private to src/platform/.
#pragma once

#include "platform/pdf/glyphs/ActualTextRun.h"
#include "platform/pdf/glyphs/GlyphInks.h"
#include "platform/pdf/glyphs/PathRulings.h"
#include "platform/pdf/mu/MuContext.h"
#include "platform/pdf/scan/ScanUnderText.h"

namespace platform::detail {

// Like fz_new_stext_page_from_page (page content only, no annotations). Notes in inks, when
// given, the bounds of the glyphs of tall fonts, in rulings the lines the page draws, and in
// actualTexts the texts of the /ActualText spans whose codes the glyphs carry (without it, those
// glyphs stand for no text), and in scan the image an OCR text layer may lie over. Throws MuPDF
// errors.
fz_stext_page *newVisibleTextPage(fz_context *ctx, fz_page *page, const fz_stext_options *options,
                                  GlyphInks *inks = nullptr, PathRulings *rulings = nullptr,
                                  ActualTextSpans *actualTexts = nullptr, ScanUnderText *scan = nullptr);

} // namespace platform::detail
