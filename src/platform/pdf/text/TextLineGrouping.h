// How the glyphs of a page make lines. Glyphs on one baseline make a row, which wide gaps cut into
// pieces; a piece lying within the height of another line (a superscript, a subscript, a footnote
// mark, the operator of a sum set in the text) belongs to that line. Glyphs of the line's size on
// other baselines that stand over its glyphs (a table cell's wrapped lines set beside a row of one
// line) are lines of their own, never mixed into it. Words part where the baseline changes, so
// glyphs of different lines never share a word.
#pragma once

#include "platform/pdf/PdfTextChar.h"
#include "platform/pdf/text/PageTextTuning.h"

#include <QString>

#include <cstddef>
#include <vector>

namespace platform {

class TextLineGrouping {
public:
    struct Glyph {
        double minX, maxX;
        double baseline;      // page space, y up
        double size;          // font size, or the box's height without one
        bool blank;           // a blank the reader may add between words, in the next glyph's size
        bool joining = false; // a letter of a script whose letters join: its words may slope
    };

    // The lines, rows from the top of the page down and pieces from left to right; each line its
    // glyphs (indices into glyphs) from left to right, with a piece it took in kept whole. A row is
    // cut into pieces where a gap is wider than textTuning::kPieceGapWidths average glyph widths,
    // never at gaps of least points or less. With rows, also the row of each line (the lines of a
    // row follow each other).
    static std::vector<std::vector<size_t>> lines(const std::vector<Glyph> &glyphs,
                                                  double least = textTuning::kEditorPieceGap,
                                                  std::vector<size_t> *rows = nullptr);

    // A drop cap: a glyph at least textTuning::kDropCap times the size of the lines it stands
    // beside, alone on its baseline, which reaches from one of their baselines up to the line its
    // top lies level with, the first of its paragraph. It opens that line, joined to the first
    // word on its text side (to its right, or its left in a right-to-left paragraph).
    struct DropCap {
        size_t glyph;
        double baseline; // the first line's
        double size;     // of that line's glyphs
        bool textOnRight;
    };
    static std::vector<DropCap> dropCaps(const std::vector<Glyph> &glyphs);

    // Two glyphs of one line, left and right neighbours, as they tell words apart.
    struct Neighbour {
        double minX, maxX;
        double baseline; // its own
        double size;     // font size, or the box's height without one
        double fontSize;
        bool blank; // a blank character
        bool mark;  // an accent set apart from its letter, or a glyph that stands for no text
        int line;   // the reader's text line it came from
        bool joining = false; // a letter of a script whose letters join (joins)
    };
    // A gap wider than this share of the font size reads as a word space (textTuning).
    static constexpr double kWordGap = textTuning::kWordGap;
    // True when the page sets right apart from left as the next word without a space between: a
    // word space's gap, another baseline (a superscript), or a jump to another reader's line. A
    // gap that glyphs of another line fill (a superscript read as a line of its own) is no word
    // space: the caller, which knows the page's glyphs, tells that.
    static bool separatesWords(const Neighbour &left, const Neighbour &right);

    // A tab or a space separator (isBlankCharacter).
    static bool isBlank(char32_t code) { return isBlankCharacter(code); }
    // A letter (or mark) of a script whose letters join one to the next (Arabic, Syriac, N'Ko...).
    static bool joins(char32_t code);
    // The glyph's text appended to text: nothing for a glyph that stands for no text (code 0).
    static void appendText(QString &text, char32_t code);
    // An accent set apart from its letter, which a word keeps whatever its baseline; so is a glyph
    // that stands for no text (code 0), such as an accent read into its letter.
    static bool isMark(char32_t code);

    // The baseline of the line a glyph (its box from minY to maxY, its origin on baseline, its
    // size) stands in: its own, unless it hangs below its origin (the large operators and
    // delimiters of formula fonts, centred on the formula's axis).
    static double lineBaseline(double minY, double maxY, double baseline, double size);
    // The baseline of a glyph centred on an axis (from minY to maxY, of size): a formula's axis,
    // or the middle of a CJK glyph set upright, lies a quarter of its size above it.
    static double axisBaseline(double minY, double maxY, double size)
    {
        return (minY + maxY) / 2 - textTuning::kAxisHeight * size;
    }
};

} // namespace platform
