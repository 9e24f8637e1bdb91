// The glyphs a page draws, as MuPDF runs its content: each glyph's id, the font it is drawn in and
// where, and how HarfBuzz shapes a text in that font. For checks that text is drawn shaped (joined
// Arabic forms), whatever a reader of the page makes of it.
#pragma once

#include <QByteArray>
#include <QPointF>
#include <QString>

#include <vector>

namespace testsupport {

struct DrawnGlyph {
    QString fontName;   // as MuPDF names the font (subset prefix dropped)
    QByteArray fontFile; // the font program it is drawn with
    int glyph = 0;
    int unicode = -1;  // what MuPDF reads it as
    QPointF origin;    // page space (points, y up)

    bool operator==(const DrawnGlyph &) const = default;
};

// In drawing order; throws platform::PdfError when MuPDF cannot read the page.
std::vector<DrawnGlyph> drawnGlyphs(const QByteArray &pdf, int page);

// The glyphs of after that before does not draw (same font, glyph and place within 0.01 pt).
std::vector<DrawnGlyph> newGlyphs(const std::vector<DrawnGlyph> &before, const std::vector<DrawnGlyph> &after);

// HarfBuzz's glyph ids for text in the font program fontFile (face 0), in visual order from the
// left; rightToLeft sets the run's direction, the script is guessed from the text.
std::vector<int> harfBuzzGlyphs(const QByteArray &fontFile, const QString &text, bool rightToLeft);

// The glyph the font program's character map gives c (0 for none).
int nominalGlyph(const QByteArray &fontFile, char32_t c);

} // namespace testsupport
