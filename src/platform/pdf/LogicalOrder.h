// The logical order of a line of text given in visual order: the Unicode bidirectional algorithm
// run backwards (ICU's inverse reordering, like the regular algorithm), so that a right-to-left
// run drawn left to right reads as it was written, with its numbers and Latin words kept whole.
#pragma once

#include <string>
#include <vector>

namespace platform {

struct LogicalOrder {
    // For each place in logical order, the index in the visual text of its character.
    std::vector<int> order;
    // For each character of the visual text: read right to left (odd level).
    std::vector<bool> rightToLeft;
    // The line's own direction: right to left when its right-to-left letters outnumber the
    // left-to-right ones.
    bool lineRightToLeft = false;

    // A right-to-left letter (Hebrew, Arabic and the like): without one a line keeps its order.
    static bool readsRightToLeft(char32_t c);

    // visual: the characters along the line from its left end. Text without a right-to-left
    // letter keeps its order.
    static LogicalOrder of(const std::u32string &visual);
    // The same in a paragraph whose direction is known (a table's): rightToLeft rather than the
    // line's own majority decides where its runs go.
    static LogicalOrder inParagraph(const std::u32string &visual, bool rightToLeft);
};

} // namespace platform
