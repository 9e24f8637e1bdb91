// The first stage of the table reader: a page's words in reading order, as the page is shown. Every
// character is turned by the page's /Rotate (DisplayedPage) and read in its own line's direction:
// the characters of each direction make lines and words as TextLineGrouping groups them, so a
// landscape page reads as its rows and a header cell turned by 90° reads as one word in reading
// order. A line set at a slant (kSlant off a quarter turn, a header cell turned by 45°) is one word
// in its own direction. The words come in the order of their lines, rows from the top down and pieces left to
// right, whatever order the engine gave the lines in.
#pragma once

#include "tables/PageText.h"
#include "tables/Word.h"

#include <vector>

namespace tables {

struct PageWords {
    std::vector<Word> words;
    std::vector<platform::PdfRuling> rulings; // in the shown orientation

    static PageWords of(const PageText &page);
};

} // namespace tables
