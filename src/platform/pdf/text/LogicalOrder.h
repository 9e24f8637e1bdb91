// The logical order of a line of text given in visual order: the Unicode bidirectional algorithm
// run backwards, so that a right-to-left run drawn left to right reads as it was written, with its
// numbers and Latin words kept whole. More than one logical text shows as the same visual one: the
// one taken is a reading that the algorithm (ICU's) shows exactly as the line stands.
#pragma once

#include <string>
#include <vector>

namespace platform {

struct LogicalOrder {
    // A line's own direction (its paragraph's base direction in the algorithm).
    enum class Base { Unknown, LeftToRight, RightToLeft };

    // For each place in logical order, the index in the visual text of its character.
    std::vector<int> order;
    // For each character of the visual text: read right to left (odd level).
    std::vector<bool> rightToLeft;
    bool lineRightToLeft = false;
    // The line's brackets were drawn as the shapes a right-to-left run shows ("(" where ")" was
    // written): characters read right to left stand for their mirror images (mirrorOf).
    bool mirrored = false;

    // A right-to-left letter (Hebrew, Arabic and the like): without one a line keeps its order.
    static bool readsRightToLeft(char32_t c);
    // A letter of a left-to-right script.
    static bool readsLeftToRight(char32_t c);
    // The character a mirrored shape stands for: "(" for ")"; c itself when it has no mirror image.
    static char32_t mirrorOf(char32_t c);

    // What the page tells of a line beyond its characters.
    struct Drawing {
        // The direction the page's drawing gives the line (its paragraph's alignment, the lines
        // around it), when it tells.
        Base line = Base::Unknown;
        // The direction most of the page's letters read in.
        Base page = Base::Unknown;
        // For each character of the visual text, its place among the page's glyphs as drawn; -1
        // for one the reader added. Empty when not known.
        std::vector<int> drawn;
    };

    // The direction of a line: that of its only direction of letters; with letters of both, the
    // one its drawing gives it (drawn), else that of most of its words (a word goes by its first
    // letter); with as many of each, page's; else that of most of its letters.
    static Base baseOf(const std::u32string &text, Base drawn = Base::Unknown, Base page = Base::Unknown);

    // visual: the characters along the line from its left end. Text without a right-to-left
    // letter keeps its order. Where the algorithm shows more than one reading alike, the
    // left-to-right runs of a right-to-left line (numbers, Latin words) read in the order they
    // were drawn when a producer drew them so (in logical order), else as they stand.
    static LogicalOrder of(const std::u32string &visual, const Drawing &drawing);
    static LogicalOrder of(const std::u32string &visual);
    // The same in a paragraph whose direction is known (a table's): rightToLeft rather than the
    // line's own words decides where its runs go.
    static LogicalOrder inParagraph(const std::u32string &visual, bool rightToLeft);
};

} // namespace platform
