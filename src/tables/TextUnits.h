// The units the table reader measures a stretch of text in, so that what it decides does not change
// when a page is scaled: the text's usual font size (em), and the distances the reader derives
// from it. Every threshold of the reader is a share of these (Tuning.h), never a length in points.
#pragma once

#include "platform/pdf/text/Median.h"
#include "tables/Word.h"

#include <vector>

namespace tables {

struct TextUnits {
    // The usual font size of the words (the median of the upright words' sizes, of their heights
    // where the page gives no size); 10 without any word.
    double em = 10;

    // Texts closer than this are in one column; a gap wider parts two texts.
    double columnGap() const;
    // Edges this close line up.
    double linedUp() const;

    static TextUnits of(const std::vector<Word> &words);
    static TextUnits of(const std::vector<Word> &words, const std::vector<int> &which);
};

// The row pitch: the usual distance from a row of a table to the next, the median of the distances
// from the last line of a row of several cells to the line of the next such row set on one line
// (bottom to bottom); 0 without any. The lines of a wrapped cell stand closer.
double rowPitch(std::vector<double> distances);

using platform::medianOf;

} // namespace tables
