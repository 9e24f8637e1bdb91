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

// How lines are made. A row of glyphs parts into pieces never at gaps of at most the larger of
// pieceGapPoints and pieceGapShare times the usual size of the glyphs of its direction. A glyph
// raised or lowered off its neighbour's baseline (a superscript, a footnote mark) is a word of
// its own when shiftedBaselineParts, else only where a gap parts it. With columnGapShare above 0,
// a piece also parts where the engine's lines change across a gap wider than that share of the
// glyphs' size (the gap between two columns set close).
struct PageTextOptions {
    double pieceGapPoints = TextLineGrouping::kLineGap;
    double pieceGapShare = 0;
    bool shiftedBaselineParts = true;
    double columnGapShare = 0;
};

class PageTextReader {
public:
    using Visit = std::function<void(const PdfTextChar &)>;
    // Visits a page's characters in content order.
    using Source = std::function<void(const Visit &)>;

    // What search, selection and the Word export read: pieces part at gaps wider than a share of
    // the text's usual size, never at a length in points, so a page scaled reads the same; words
    // part at gaps alone, so a footnote mark stays on its number as the page shows it; columns
    // set close part where the engine's lines do.
    static constexpr PageTextOptions kReading{0, 0.6, false, 0.8};
    // What the text-line editor reads: its lines part where its own rule parts a row (at a gap of
    // kLineGap points or 2.5 average glyph widths), its words as search, selection and copy read
    // them, so that a line picked for editing holds the text a selection of it holds.
    static constexpr PageTextOptions kEditing{TextLineGrouping::kLineGap, 0, false, 0};

    // A line leaving its nearest quarter turn by more than this many degrees is set at a slant: it
    // is read as one run in its own direction.
    static constexpr double kSlantDegrees = 10.0;

    // The lines: those of the direction most glyphs read in first (rows from the top down as that
    // direction is read, pieces from its start), then the other directions' in turn, each in its
    // own reading order, then slanted lines, each the glyphs of one engine line in its direction.
    static std::vector<PageTextLine> read(const Source &source, PageTextOptions options = PageTextOptions());
    static std::vector<PageTextLine> read(const PdfPage &page, PageTextOptions options = PageTextOptions());
    // The same lines handed to take one by one, in that order, as each is made: take may move a
    // line out or leave it (its buffers then serve the next line). take must not read page text
    // itself.
    using Take = std::function<void(PageTextLine &)>;
    static void read(const Source &source, PageTextOptions options, const Take &take);
    // The same over characters already collected, in content order.
    static std::vector<PageTextLine> read(const std::vector<PdfTextChar> &characters, PageTextOptions options = PageTextOptions());

    // The lines in the order the page's content sets them (each by its first glyph drawn): the
    // producer's flow, one column after the other. Stable.
    static void putInContentOrder(std::vector<PageTextLine> &lines);

    // A direction in page space to the nearest quarter turn (0 along x, 1 up, 2 against x, 3
    // down), -1 when it is slanted.
    static int quarterTurnsOf(QPointF direction);
    // A page-space point turned so that a line of quarterTurns reads left to right (x along the
    // line, y up across it).
    static QPointF alongLine(QPointF point, int quarterTurns);
};

} // namespace platform
