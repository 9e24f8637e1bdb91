// The one reader of a page's text: every user of page text (text lines and their editor, search,
// selection and markup, the Word export, the table reader's words) reads a page through it. Each
// line is read along its own direction (upright, set upwards or downwards, upside down, or at a
// slant): the glyphs of one direction make rows and pieces as TextLineGrouping groups them, in
// the frame where that direction reads left to right, so the engine's order of its glyphs never
// matters. The glyphs of a line, in that visual order, get word spaces where the page sets words
// apart, and then their logical order from the bidirectional algorithm (LogicalOrder).
#pragma once

#include "platform/pdf/text/PageTextLine.h"
#include "platform/pdf/text/PageTextTuning.h"
#include "platform/pdf/text/TextLineGrouping.h"

#include <functional>
#include <vector>

namespace platform {

class PdfPage;

// The order a read hands its lines on in.
enum class LineOrder {
    // As a person reads the page: the lines of the direction most glyphs read in first (rows from
    // the top down as that direction is read, pieces from its start), then the other directions'
    // in turn, each in its own reading order, then slanted lines.
    Reading,
    // As the page's content sets them (each by its first glyph drawn): the producer's flow, one
    // column after the other, as search hits follow each other on a page.
    Content,
};

// How a read makes lines: the one settings type of every user of the reader, each user stating by
// name what it needs (PageTextReader::kReading, kInContentOrder, kEditing). A field left out keeps
// the grouping's own default: the editor's least gap in points, a raised glyph a word of its own,
// no parting where the engine's lines change, reading order.
struct PageTextOptions {
    // A row of glyphs parts into pieces (the lines a user picks, selects or finds text in) at gaps
    // wider than textTuning::kPieceGapWidths of its average glyph widths, and never at gaps of at
    // most pieceGapPoints points, nor of at most pieceGapShare times the usual size of the glyphs
    // of its direction (0: none). A share reads a page scaled the same; points keep a length the
    // editor's users know whatever the text's size.
    double pieceGapPoints = textTuning::kEditorPieceGap;
    double pieceGapShare = 0;
    // A glyph raised or lowered off its neighbour's baseline (a superscript, a footnote mark) is a
    // word of its own (a space before it) when true; else only where a gap parts it, as the page
    // shows a footnote mark on its number.
    bool shiftedBaselineParts = true;
    // Above 0, a piece also parts where the engine's lines change across a gap wider than this
    // share of the glyphs' size: two columns set close read apart.
    double columnGapShare = 0;
    LineOrder order = LineOrder::Reading;
};

class PageTextReader {
public:
    using Visit = std::function<void(const PdfTextChar &)>;
    // Visits a page's characters in content order.
    using Source = std::function<void(const Visit &)>;

    // The lines a person reads: pieces part at gaps wider than a share of the text's usual size,
    // never at a length in points, so a page scaled reads the same; words part at gaps alone, so a
    // footnote mark stays on its number as the page shows it; columns set close part where the
    // engine's lines do. The table reader's words are cut from these lines, rows as they read.
    static constexpr PageTextOptions kReading{.pieceGapPoints = 0,
                                              .pieceGapShare = textTuning::kPieceGapShare,
                                              .shiftedBaselineParts = false,
                                              .columnGapShare = textTuning::kColumnGapShare,
                                              .order = LineOrder::Reading};
    // The same lines in the order the content sets them: what search, selection, copy and the Word
    // export read (textLines), whose hits follow each other on a page as the content draws them.
    static constexpr PageTextOptions kInContentOrder{.pieceGapPoints = 0,
                                                     .pieceGapShare = textTuning::kPieceGapShare,
                                                     .shiftedBaselineParts = false,
                                                     .columnGapShare = textTuning::kColumnGapShare,
                                                     .order = LineOrder::Content};
    // What the text-line editor reads. Its lines are its own rule's: a row parts at gaps wider than
    // kEditorPieceGap points and 2.5 average glyph widths, whatever the text's size, and at gaps
    // alone (never where the engine's lines change), so the line a user picks to replace is the
    // run that rule gives, rows from the top down and pieces from their start. Its words are as
    // the lines a person reads have them, so that a line picked for editing holds the text a
    // selection of it holds.
    static constexpr PageTextOptions kEditing{.pieceGapPoints = textTuning::kEditorPieceGap,
                                              .pieceGapShare = 0,
                                              .shiftedBaselineParts = false,
                                              .columnGapShare = 0,
                                              .order = LineOrder::Reading};

    // The lines, in options.order; slanted lines each the glyphs of one engine line in its
    // direction.
    static std::vector<PageTextLine> read(const Source &source, PageTextOptions options = PageTextOptions());
    static std::vector<PageTextLine> read(const PdfPage &page, PageTextOptions options = PageTextOptions());
    // The same lines handed to take one by one, in that order: in reading order as each row is
    // made, in content order once all are. take may move a line out or leave it (its buffers then
    // serve the next line). take must not read page text itself.
    using Take = std::function<void(PageTextLine &)>;
    static void read(const Source &source, PageTextOptions options, const Take &take);
    // The same over characters already collected, in content order.
    static std::vector<PageTextLine> read(const std::vector<PdfTextChar> &characters, PageTextOptions options = PageTextOptions());

    // A direction in page space to the nearest quarter turn (0 along x, 1 up, 2 against x, 3
    // down), -1 when it is slanted (textTuning::kSlantDegrees off it).
    static int quarterTurnsOf(QPointF direction);
    // A page-space point turned so that a line of quarterTurns reads left to right (x along the
    // line, y up across it).
    static QPointF alongLine(QPointF point, int quarterTurns);
};

} // namespace platform
