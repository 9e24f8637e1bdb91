// The first stage of the table reader: a page's words in reading order, as the page is shown. The
// page's text is read by the PDF layer's one reader (PageTextReader), which makes each line in its
// own direction and puts its characters in logical order; here every character is turned by the
// page's /Rotate (DisplayedPage) and the lines are cut into words, so a
// landscape page reads as its rows and a header cell turned by 90° reads as one word in reading
// order. A line set at a slant (platform::textTuning::kSlantDegrees off a quarter turn, a header cell turned
// by 45°) is one word in its own direction. The words come in the order of their lines, rows from the top
// down and pieces left to right, whatever order the engine gave the lines in.
#pragma once

#include "tables/PageText.h"
#include "tables/Word.h"

#include <vector>

namespace tables {

struct PageWords {
    std::vector<Word> words;
    std::vector<platform::PdfRuling> rulings; // in the shown orientation, a scan's rules among them

    static PageWords of(const PageText &page);
};

} // namespace tables
