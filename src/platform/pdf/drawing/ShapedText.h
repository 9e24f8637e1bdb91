// One line of text laid out for drawing as a reader expects to see it: the Unicode bidirectional
// algorithm (ICU) orders its runs from the paragraph's direction, so a right-to-left run is set
// right to left with its numbers and Latin words in their own order; runs of scripts that join or
// combine (Arabic, Hebrew points, and every script past Armenian) are shaped by HarfBuzz with the
// font's own tables (joined forms, ligatures, marks placed), others take each character's glyph
// as it stands. A character the font lacks is drawn in an installed font of the same look that has
// it (Font::covering). A plain value.
#pragma once

#include "platform/pdf/drawing/Font.h"

#include <QPointF>
#include <QString>

#include <vector>

namespace platform {

struct ShapedGlyph {
    Font font;
    int glyph = 0;
    // Its origin in ems from the line's start on its baseline: x along the line, y up across it.
    QPointF origin;
    // The characters it stands for, in logical order: one glyph of a ligature stands for all of
    // its letters; a glyph that only adds to its cluster's first one stands for none.
    QString text;
};

class ShapedText {
public:
    // rightToLeft: the paragraph's direction, which places text without a strong direction of its
    // own and orders the runs.
    static ShapedText shape(const QString &text, const Font &font, bool rightToLeft);

    // Visual order, from the line's start (its left end as it reads left to right).
    const std::vector<ShapedGlyph> &glyphs() const { return m_glyphs; }
    // The pen's advance over the whole line, in ems.
    double advance() const { return m_advance; }
    // The characters neither the line's font nor any installed font has, in visual order: drawn,
    // they would show as empty boxes or nothing. Spaces, controls and invisible marks are none.
    QString undrawable() const;

private:
    std::vector<ShapedGlyph> m_glyphs;
    double m_advance = 0;
};

} // namespace platform
