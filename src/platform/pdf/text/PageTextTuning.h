// Every tuned value of the page-text reader (PageTextReader and the steps it reads through:
// TextLineGrouping, UprightColumns, TextSlant; PlainPageText, which tells where it reads a page as
// it comes), in one place. Lengths are shares of the glyphs' own
// size (their font size, or their box's height without one), never points, so a page scaled reads
// the same; the text-line editor's least gap is the one length in points. Each line says why the
// value is what it is.
#pragma once

#include <cstddef>

namespace platform::textTuning {

// Rows and pieces (TextLineGrouping).
// Baselines further apart than this share of the larger size part words, and part a row whose
// glyphs stand over each other: a superscript rises a third of its size or so, the rounding of an
// unevenly set line far less.
inline constexpr double kBaselineShift = 0.1;
// A baseline strays from its row's median by at most this share of the smaller size, when the
// sizes are alike: an unevenly set line stays one row, the next line (an em or more below) never
// joins it.
inline constexpr double kSameRow = 0.5;
// Baselines closer than this share of the size are one: the rounding of the engine's positions.
inline constexpr double kRounding = 1e-3;
// Below this share of another size a glyph is smaller: sizes that differ by rounding are alike.
inline constexpr double kSmaller = 0.95;
// A line's height in shares of its size, below and above its baseline: where the baselines of its
// superscripts, subscripts, footnote marks and the operators of its formulas lie.
inline constexpr double kBelowBaseline = 0.35;
inline constexpr double kAboveBaseline = 0.8;
// A piece no smaller than its line is taken in only when narrower than this share of it: an
// operator within a formula is, the next line of a tightly set heading is not.
inline constexpr double kNarrow = 0.5;
// A glyph stands over another (text stacked over a line, not set in it) when they overlap by more
// than this share of the narrower one's width; kerned neighbours overlap far less.
inline constexpr double kStacked = 0.5;
// A row parts into pieces only at gaps wider than this many of its average glyph widths: word
// spaces and a justified line's wide spaces stay inside, a tab stop or a table's next cell parts.
inline constexpr double kPieceGapWidths = 2.5;
// ...and never at a gap of this many points or less: the text-line editor's lines, the same in
// points whatever the page's text size.
inline constexpr double kEditorPieceGap = 6.0;
// ...or, where the gap goes by the text's size (search, selection, copy, the Word export, the
// tables' words), of this share of the usual size of the glyphs of its direction or less: the
// editor's 6 points at a size of 10, for a page scaled too.
inline constexpr double kPieceGapShare = 0.6;
// Glyphs the engine reads in different lines part across a gap wider than this share of their
// size: two columns set close, whose gap is wider than a word space but under a piece's.
inline constexpr double kColumnGapShare = 0.8;

// A baseline where the line's glyphs hang (TextLineGrouping).
// A glyph reaching above its origin by more than this share of its size, or whose bottom lies
// above this share below it, stands on its origin; else it hangs from it (a formula's large
// operators and delimiters, centred on the formula's axis).
inline constexpr double kAboveOrigin = 0.05;
inline constexpr double kBelowOrigin = 0.3;
// A formula's axis, or the middle of a CJK glyph set upright, lies this share of its size above
// the baseline.
inline constexpr double kAxisHeight = 0.25;

// Drop caps (TextLineGrouping::dropCaps).
// A drop cap is at least this many times the size of the lines it stands beside.
inline constexpr double kDropCap = 2.0;
// Alone on its baseline: no other large glyph within this share of its size off its baseline...
inline constexpr double kDropCapAlone = 0.5;
// ...beside it: lines whose baselines lie from this share of their size below its own up to this
// share of its size above it, starting within kDropCapLeastGap to kDropCapMostGap of their size
// from its side (a letter's side bearing may reach into it).
inline constexpr double kDropCapBelow = 0.3;
inline constexpr double kDropCapAbove = 0.9;
inline constexpr double kDropCapLeastGap = -0.1;
inline constexpr double kDropCapMostGap = 1.5;
// ...the lines beside it apart by more than this share of their size (a line's glyphs rounding
// aside), at least two of them, the first on its baseline within kDropCapBelow of its size.
inline constexpr double kDropCapLinesApart = 0.5;
// Its top, a capital's at this share of its size, lies level with the first line's capitals.
inline constexpr double kCapitalHeight = 0.7;

// Words (TextLineGrouping::separatesWords, PageTextReader).
// A gap wider than this share of the font size reads as a word space: the narrowest a table's
// tight setting or a justified line leaves between words is about a sixth of an em; letters stand
// far closer.
inline constexpr double kWordGap = 0.15;
// Characters closer than this share of the size touch.
inline constexpr double kTouching = 0.01;
// In a column of upright glyphs, a gap wider than this share of the size parts words: its glyphs
// are each placed on their own, and Latin words set sideways among them stand a quarter em apart.
inline constexpr double kColumnWordGap = 0.5;
// Glyphs drawn between two words but read in another line fill their gap when their middle lies
// between the two, their box from this share of the size below the baseline to this share above
// it: a superscript read as a line of its own.
inline constexpr double kFillingBelow = 0.5;
inline constexpr double kFillingAbove = 1.5;

// Marks and letters without advance (PageTextReader).
// A glyph without advance belongs to the glyph it draws over, or else to one whose edge lies
// within this share of the size...
inline constexpr double kMarkReach = 0.25;
// ...on a baseline within this share of the size of its own.
inline constexpr double kMarkBaselineReach = 0.5;

// A line's direction in its paragraph (PageTextReader, for a line of both directions).
// Lines of a paragraph stand at most this many sizes apart (and at least kParagraphLeast of one);
// their ends lie within kAligned of a size of each other where aligned, and further than kRagged
// apart where not.
inline constexpr double kParagraphLeading = 2.5;
inline constexpr double kParagraphLeast = 0.5;
inline constexpr double kAligned = 0.25;
inline constexpr double kRagged = 1.0;

// Slants (PageTextReader, TextSlant).
// A line leaving its nearest quarter turn by more than this many degrees is set at a slant (a
// header cell turned by 45°): it is read as one run in its own direction; a scanner's tilt of a
// degree or two keeps its quarter turn.
inline constexpr double kSlantDegrees = 10.0;
// Slants under this many degrees are none: across a page they move a line by half a point.
inline constexpr double kLeastSlantDegrees = 0.05;
// Slants the baselines measure further than this many degrees are none: a superscript's rise.
inline constexpr double kMostBaselineDegrees = 5.0;
// The steps of a slant that share it lie within this many degrees of it, and there are at least
// kFewestShared of them: a few words placed higher by rounding turn no page.
inline constexpr double kSharedDegrees = 0.25;
inline constexpr std::size_t kFewestShared = 3;
// Along a turned line, an upright piece further along keeps its start's baseline when it lies
// within this share of the size of it: the rounding of where it starts.
inline constexpr double kPieceRounding = 0.01;
// Pieces of one line measuring the slant: the next starts within this many sizes of the last's
// end (a word's gap; kRowReach for the cells of a table row), overlapping it by at most
// kSlantOverlap of the size, its size within kSlantSameSize of the last's, its baseline within
// kSlantOffLine sizes of it; baselines within kSlantLevel of the size are level, and level pieces
// further apart than kSlantWordSpace of the size are straight joins.
inline constexpr double kSlantWordGap = 3;
inline constexpr double kRowReach = 40;
inline constexpr double kSlantOverlap = 0.3;
inline constexpr double kSlantSameSize = 0.1;
inline constexpr double kSlantOffLine = 1;
inline constexpr double kSlantLevel = 1e-3;
inline constexpr double kSlantWordSpace = 0.15;

// Upright CJK columns (UprightColumns).
// Glyphs next to each other along a column touch: their boxes leave at most this share of the size
// between them.
inline constexpr double kColumnTouching = 0.2;
// An upright CJK glyph's body below its baseline, in shares of its size: a CJK font's descent.
inline constexpr double kCjkDescent = 0.12;
// Glyphs on one row: their baselines lie within this share of the size of each other.
inline constexpr double kColumnSameRow = 0.25;
// Glyphs of one column overlap across it by at least this share of the narrower.
inline constexpr double kSameColumn = 0.5;

// A page's plain text (PlainPageText), which answers for the reader only where the reader reads its
// runs as they come.
// One run's baseline stays within this share of its size, and its sizes within this ratio: the
// reader makes one row of it and never takes a piece of it in under another.
inline constexpr double kSameBaseline = 0.01;
inline constexpr double kSameSize = 1.04;
// Two runs' baselines lie further apart than this share of the larger run's size: more than a
// line's height above its baseline reaches (kAboveBaseline), so neither row nor line of one takes
// in the other.
inline constexpr double kRunsApart = 0.85;

} // namespace platform::textTuning
