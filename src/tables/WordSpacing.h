// How wide a stretch of text sets its word spaces. A typeset page's boxes follow its glyphs'
// advances: a word space is narrower than an average character (a monospaced one exactly one wide),
// and the reader measures spaces against the characters. A scan's text layer (OCR) boxes each word
// by its ink: even its narrowest spaces are wider than its characters, about two of them, and as
// irregular as the scan; there the reader measures spaces against the text's own word space.
#pragma once

#include "tables/TablePieces.h"

#include <vector>

namespace tables {

// Lines of text, as their words' gaps show them.
struct SpacedLines {
    struct Line {
        std::size_t begin = 0, end = 0; // its words
        double average = 0;             // character width
        double bottom = 0, height = 0;
    };
    std::vector<Span> words; // each line's left to right, a part attached to the word before it joined to it
    std::vector<Line> lines; // consecutive, top down
};

// The usual word space of the lines, in average character widths, when
// they are a scan's text: not even kScanNarrow of their spaces are as narrow as kScanSpace
// characters, and at least kScanSpaces spaces are crossed by a word of the line over or under them
// while no gap of the other contains them (word spaces, not a gap running down a table); the median
// of those. 0 for typeset text.
double scanWordSpace(const SpacedLines &text);

} // namespace tables
