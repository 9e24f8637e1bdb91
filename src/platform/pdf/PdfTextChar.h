// One character of a page's text as the PDF layer reports it: a plain value in page space.
#pragma once

#include <QChar>
#include <QPointF>
#include <QRectF>
#include <QString>

namespace platform {

struct PdfTextChar {
    char32_t code = 0; // one Unicode character; 0 for a glyph its font maps to no text
    // Page space; its height spans the font's ascender to descender, or for a font that claims
    // a far taller line than its glyphs fill, the glyph's own top to bottom.
    QRectF box;
    QPointF origin;     // page space: where the glyph starts on its baseline
    QString fontName;   // PostScript name as in /BaseFont, subset prefix included
    QString fontFamily; // the family as word processors name it (FontFamily)
    double fontSize = 0;
    float red = 0, green = 0, blue = 0; // fill colour in sRGB, 0 to 1
    bool bold = false, italic = false;  // the style of the font the page uses (or its stand-in)
    // The engine's text line the character came from, counted from 0 in content order. The engine
    // starts a new line where the text jumps, so two neighbours from different lines stand apart.
    // In PdfPage::readingCharacters, the place of its line in reading order instead.
    int line = 0;
    // In PdfPage::readingCharacters, the row of glyphs its line is a piece of (PageTextLine::row);
    // 0 elsewhere.
    int row = 0;
    // Its place among the characters of the page's content, counted from 0.
    int order = 0;
    // Characters that one glyph or one /ActualText span stands for share a unit (0 or more, one
    // number per page), come one after the other and are in logical order: they are read as one,
    // never reordered among themselves. -1 for a glyph that stands for one character.
    int unit = -1;
    // In a PageTextLine: read right to left (its bidirectional level is odd), and whether it is a
    // word space the reader put between two glyphs (its box the gap between them).
    bool rightToLeft = false;
    bool added = false;
    // The way its line reads, a unit vector in page space: (1, 0) for text set left to right on
    // an unrotated page; a page's /Rotate leaves it as it is, as it leaves the box.
    QPointF direction{1, 0};
    // Vertical writing: the glyph stands upright while its line runs down, set in a font's
    // vertical mode or, in PdfPage::readingCharacters, placed under the one before it.
    bool vertical = false;
    // Its glyph has no advance: it draws over another glyph (a mark, a vowel sign, an alef set
    // over its lam). Its box runs along the line as far as its ink does, when that is known, and
    // has no width otherwise.
    bool noAdvance = false;

    QString text() const { return code ? QString::fromUcs4(&code, 1) : QString(); }

    bool operator==(const PdfTextChar &) const = default;
};

// A tab or a space separator: the blanks between words.
inline bool isBlankCharacter(char32_t code)
{
    // ASCII, most text: the space alone is a space separator.
    if (code < 0x80)
        return code == U' ' || code == U'\t';
    return code == U'\t' || (code <= 0xffff && QChar::category(code) == QChar::Separator_Space);
}

} // namespace platform
