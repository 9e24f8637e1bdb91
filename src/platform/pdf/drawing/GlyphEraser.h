// Copies a content stream without the glyphs whose centre lies in an area and changes nothing
// else: every operator is copied byte for byte except the text-showing ones that lose glyphs, which
// become TJ arrays where each removed glyph's advance stands in its place, so the glyphs after it
// stay put. A Form XObject that loses glyphs is copied under a new name for this use only. Glyphs
// in patterns, Type 3 glyph procedures, annotations and vertical text are left alone.
// Runs in the document's context (UseDocument). Private to src/platform/.
#pragma once

#include "platform/pdf/mu/MuHandles.h"

#include <QByteArray>

namespace platform::detail {

struct ErasedGlyphs {
    bool changed = false; // false: content holds nothing to take out, and nothing else is set
    QByteArray content;
    // A copy of the resources naming the copied forms; null when no form was copied.
    mu::Owned<pdf_obj> resources;
};

// area and ctm map the content into the same space (page space for a page's content). Throws
// PdfError when MuPDF cannot read the content.
ErasedGlyphs eraseGlyphs(pdf_document *doc, const QByteArray &content, pdf_obj *resources, fz_matrix ctm,
                         fz_rect area);

} // namespace platform::detail
