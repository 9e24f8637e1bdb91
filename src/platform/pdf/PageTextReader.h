// The one reader of a page's text: every user of page text (text lines and their editor, search,
// selection and markup, the Word export, the table reader's words) reads a page through it. Each
// line is read along its own direction (upright, set upwards or downwards, upside down, or at a
// slant): the glyphs of one direction make rows and pieces as TextLineGrouping groups them, in
// the frame where that direction reads left to right, so the engine's order of its glyphs never
// matters. The glyphs of a line, in that visual order, get word spaces where the page sets words
// apart, and then their logical order from the bidirectional algorithm (LogicalOrder).
#pragma once

#include "platform/pdf/PageTextLine.h"
#include "platform/pdf/TextLineGrouping.h"

#include <functional>
#include <vector>

namespace platform {

class PdfPage;

// Where a row of glyphs parts into pieces: never at gaps of at most the larger of points and
// sizeShare times the usual size of the glyphs of its direction.
struct LinePieceGap {
    double points = TextLineGrouping::kLineGap;
    double sizeShare = 0;
};

class PageTextReader {
public:
    using Visit = std::function<void(const PdfTextChar &)>;
    // Visits a page's characters in content order.
    using Source = std::function<void(const Visit &)>;

    // A line leaving its nearest quarter turn by more than this many degrees is set at a slant: it
    // is read as one run in its own direction.
    static constexpr double kSlantDegrees = 10.0;

    // The lines: those of the direction most glyphs read in first (rows from the top down as that
    // direction is read, pieces from its start), then the other directions' in turn, each in its
    // own reading order, then slanted lines, each the glyphs of one engine line in its direction.
    static std::vector<PageTextLine> read(const Source &source, LinePieceGap gap = LinePieceGap());
    static std::vector<PageTextLine> read(const PdfPage &page, LinePieceGap gap = LinePieceGap());
    // The same over characters already collected, in content order.
    static std::vector<PageTextLine> read(const std::vector<PdfTextChar> &characters, LinePieceGap gap = LinePieceGap());

    // A direction in page space to the nearest quarter turn (0 along x, 1 up, 2 against x, 3
    // down), -1 when it is slanted.
    static int quarterTurnsOf(QPointF direction);
    // A page-space point turned so that a line of quarterTurns reads left to right (x along the
    // line, y up across it).
    static QPointF alongLine(QPointF point, int quarterTurns);
};

} // namespace platform
