// Every tuned value of the table reader, in one place. Lengths are shares of the text's own units
// (TextUnits: em, the usual font size; a line's average character width; a row pitch; a word
// space), never points, so a page scaled reads the same. Each line says why the value is what it is
// and which test sweeps it (tests/tables unless named otherwise).
#pragma once

#include <cstddef>

namespace tables::tuning {

// Words (PageWords, RaisedMark).
// A glyph set further than this share of the size from where the one before it ended starts a part
// of its own: glyphs of one run of text follow each other, kerning aside. TableWordsSweep.PartsApart
inline constexpr double kPartApart = 0.1;
// Where a line leaves its quarter turn far enough to read as one slanted word, and the gap its row's
// pieces part at, are the page-text reader's (platform/pdf/text/PageTextTuning.h: kSlantDegrees,
// kPieceGapShare): the words are cut from its lines. TableWordsSweep.SlantedLines,
// TableColumns.AGapRunningDownTheTablePartsColumnsWiderThanItsWordSpaces, TableLayoutSweep
// A line the page draws leaning off the frame its text is read in by at most this many degrees runs
// along it: a page turned a little turns its rules with its text, but a line drawn at a slant stands
// apart. TableInvariants.TheSameCellsForThePageMovedScaledOrTurned (turned by a few degrees)
inline constexpr double kRulingLean = 0.25;
// A raised mark is at most this share of its text's size (a footnote mark is about 0.6–0.7), raised
// by at least kMarkRaise of it, within kMarkReach of its height beside it. TableThresholds.RaisedMark
inline constexpr double kMarkSize = 0.85;
inline constexpr double kMarkRaise = 0.2;
inline constexpr double kMarkReach = 0.5;

// Rules drawn with characters (TextRules).
// A leader is at least this many dots ("." or "·" one each, "…" three) between two texts of a line;
// fewer are a point or an ellipsis. TableTextRules.LeadersPartCellsAndAreNoText
inline constexpr int kLeaderDots = 3;
// A leader this many em long or longer (an ellipsis is one em at most) leads to the next text of
// its line however far before it it stops. TableTextRules.ALongLeaderStoppingShortOfTheValueLeadsToIt
inline constexpr double kLongLeader = 3.0;
// A horizontal rule has at least this many rule characters; fewer are a dash in a cell
// ("---"). TableTextRules.ALineOfRuleCharactersIsARule
inline constexpr int kShortestRule = 4;
// Bars stacked down this many lines make a vertical rule, within kStackReach of a character width
// of one x (a scanner's bars wander). TableTextRules.BarsAreRulesNeverCells
inline constexpr int kStackedBars = 3;
inline constexpr double kStackReach = 0.5;
// The character width of a line without upright characters, a share of em (a bar's reach).
// TableTextRules.BarsAreRulesNeverCells
inline constexpr double kWidthPerSize = 0.5;

// Distances within a line (TextUnits, TableRuns).
// Texts closer than this share of em are in one column; edges this close line up; a ruling this far
// outside a gap still parts it. TableDetection.ExtentsMergeUntilAGapOfMoreThanAColumnGap
inline constexpr double kColumnGap = 0.1;
// A line's words join into one run unless they stand further apart than its average character width
// (kCutPerAverageWidth), and kMinimumCut em at least: word spaces (about 0.25 em) stay inside a
// cell. TableColumns.RunsAreCutAtGapsWiderThanTheRowsAverageCharacter, TableThresholds.RunCut
inline constexpr double kCutPerAverageWidth = 1.0;
inline constexpr double kMinimumCut = 0.3;
// Distances that differ by less than this share of em are one: the rounding of a page's positions
// (a monospaced line's space is exactly one character wide, and no wider), which the engine keeps
// in single precision (a hundred-thousandth of a point on a page, ten times that on a page turned
// a little). TableColumns.AMonospacedLinesSpaceStaysInsideItsRun
inline constexpr double kRounding = 1e-3;
// Shares of the font size: digit groups stand at most a space of their font apart (a thin, a no-break
// or a plain space), a unit after its number at most a normal word space. TableThresholds.OneValue
inline constexpr double kDigitGroupSpace = 0.36;
inline constexpr double kUnitSpace = 0.5;
// A scan's text layer (WordSpacing): its words' boxes are their ink, so that even the narrowest of its
// spaces are wider than a character (typeset ones are narrower, a monospaced one exactly one wide;
// OCR leaves one and a half to two and a half). Text is a scan's when not even kScanNarrow of its
// spaces are kScanSpace characters or narrower and kScanSpaces of them are crossed by the words of
// the lines next to them; its word space then measures its spaces: runs are cut at gaps wider than
// kChannelPerWordSpace of them, and digit groups or a unit within that stay one value.
// TableThresholds.ScanSpacing
inline constexpr double kScanSpace = 1.25;
inline constexpr double kScanNarrow = 0.1;
inline constexpr int kScanSpaces = 5;
// Running text (RunningText): at least this many words, every space narrower than kRunningTextSpace
// average character widths, the widest under kAlike times the narrowest (a sentence's end is a little
// wider). TableThresholds.RunningText
inline constexpr int kRunningTextWords = 5;
inline constexpr double kRunningTextSpace = 2.5;
inline constexpr double kAlike = 2.0;
// A line of few words set where a region's running text starts and ends is justified running text
// when it has this many words and its widest space is under kJustifiedAlike times its narrowest (a
// sentence's end is set wider). TableThresholds.RunningText
inline constexpr int kJustifiedWords = 3;
inline constexpr double kJustifiedAlike = 3.0;

// Rows (TableRuns, TableBlocks, RowBands, Continuation).
// Runs whose vertical centres differ by less than this share of the smaller height are in one row.
// TableDetection.RowsGoTopDownAndLeftToRight
inline constexpr double kRowTolerance = 0.5;
// A table has rows of at least two runs, at least two of them, and two columns at least two rows use.
// TableDetection.TablesAreConsecutiveRowsOfSeveralRuns
inline constexpr std::size_t kMinimumRunsPerRow = 2;
inline constexpr std::size_t kMinimumRowsPerTable = 2;
inline constexpr long kMinimumSharedColumns = 2;
// A table holds at most this many lines of one run in a row (the lines of a tall cell); a line of one
// run is checked against the columns of kNeighbours rows of several runs either side.
// TableRows.AWrappedHeaderCellKeepsItsLinesWhereverItIsSet
inline constexpr std::size_t kMostLoneLines = 8;
inline constexpr std::ptrdiff_t kNeighbours = 3;
// Shares of the row pitch: a gap wider than kTableGap ends a table, kRuledGap where a rule stands in
// it (a rule under a header stands in a wider gap); over a section's name followed by rows in the
// table's columns none does. TableThresholds.TableGap, TableRows.AGroupsNameWithSpaceOverItIsASectionRow
inline constexpr double kTableGap = 1.5;
inline constexpr double kRuledGap = 3.0;
// A line closer under the row above than this share of the row pitch may continue its cells
// (Continuation). TableRows.ALineOfOneCellBetweenTwoRowsContinuesTheRowAbove, TableThresholds.Continuation
inline constexpr double kContinuation = 0.8;
// A line over a table that crosses its columns is a heading when a wider white than this share of
// the white between its rows parts it from the table.
// TableRows.ATitleOverATableThatCrossesItsColumnsIsAHeading
inline constexpr double kHeadingGap = 1.2;
// A horizontal rule of a table spans at least this share of its width; one right under a header
// spread over columns (within kRuleUnder em under it) spanning that share of it and no more than
// kRuleOverhang em beyond it keeps the header one cell. TableThresholds.RuleSpan
inline constexpr double kRuleSpan = 0.8;
inline constexpr double kRuleUnder = 1.0;
inline constexpr double kRuleOverhang = 2.0;
// Horizontal rules part most of a table's lines (and rows are the bands between them) when they
// stand between at least this share of its neighbouring lines.
// TableRows.RowsUnderGroupRulesAreRowsOfTheirOwn, TableRulingGrid (a rule under every row)
inline constexpr double kRuledShare = 0.5;
// A cell's lines stand at most kLineStep × their font size apart; a table's rows stand further
// apart than its cells' lines by more than kDistinctStep × that step; distances under kLeastStep of a
// line's height are marks set on one line. TableLayoutSweep (its line spacings 1.15 to 1.3)
inline constexpr double kLineStep = 1.35;
inline constexpr double kDistinctStep = 1.1;
inline constexpr double kLeastStep = 0.5;
// Cells in two columns lie beside each other (one row) when they share this share of the lower's
// height. TableRows.AWrappedHeaderCellKeepsItsLinesWhereverItIsSet,
// TableRulingGrid.TextsSideBySideInAnOpenBandStayInTheirColumns
inline constexpr double kBeside = 0.5;
// Running text is no table: a column of cells of running text filling kProseFill of its width in
// kProseShare of its rows, kProseColumns such columns. TableRows.MarkersBesideRunningTextAreAListNotATable,
// ExcelOfOtherPrograms (pagetools: writer-two-column)
inline constexpr double kProseFill = 0.6;
inline constexpr double kProseShare = 0.6;
inline constexpr int kProseColumns = 2;

// Lines over a table's header (LinesOverHeader): however many lines stand over a header, they may be
// none of the table (a statement's account lines, a form's fields); at most this many of a
// candidate's lines are tried as its header (each holding more runs than every line over it), and
// past them no line is parted off. Its body's columns are read from at most kHeaderBodyRows rows
// under it (enough for every column's cells to show their shared edges; later rows may differ).
// TableRows.LinesOverAFullHeaderThatCrossItsColumnsAreNoneOfTheTable, TableLinesOverHeaderSweep
inline constexpr std::size_t kLinesOverHeader = 6;
inline constexpr std::size_t kHeaderBodyRows = 24;

// Columns (AlignedColumns).
// Runs whose font sizes differ by less than this share of the larger are set in one size: a line of
// running text over a table beside runs of another size shares their row by chance (a paragraph
// over a table in one page column beside the other column's rows); a line over a table set larger
// than its cells is a title, not a header spread over its columns. TableParagraphOver,
// TableRows.ALineSetLargerOverTheColumnsIsATitleNotAHeader
inline constexpr double kSameSize = 0.9;
// A text is centred on columns when its centre lies within this share of their width of theirs.
// TableRows.AHeaderSpreadOverColumnsRightOverTheTableIsARow
inline constexpr double kCentred = 0.05;
// Columns stand at least this many word spaces apart. TableThresholds.ColumnsApart
inline constexpr double kChannelPerWordSpace = 1.5;
// A gap running down a table parts columns when it has text on both sides in this many rows, and is
// wider than the table's usual word space by this share.
// TableColumns.AGapRunningDownTheTablePartsColumnsWiderThanItsWordSpaces
inline constexpr int kStripRows = 3;
inline constexpr double kStripOverWordSpace = 1.15;
// Two tables side by side: the strip between them is wider than every other strip between their
// columns by this factor. TableThresholds.SideBySide
inline constexpr double kSideBySide = 2.0;

// Two parallel rulings closer than this share of em with no text between them are one rule: a row
// of text needs a line's height, a double rule sets its lines 1–3 points apart. They run alongside
// each other over more than kAlongside of the shorter one. TableRulesSweep.DoubleRules,
// TableRulingGrid.ThinStripsAreNoCells
inline constexpr double kDoubleRule = 1.0;
inline constexpr double kAlongside = 0.5;

// Ruled grids (RulingGrid), shares of em: lines this close across are at one position; ends this
// close along them meet. TableThresholds.RulingGrid. A page whose horizontal and vertical lines
// could cross more often than kMostCrossings is a drawing, not a table (its pairs are not tried).
inline constexpr double kSamePosition = 0.15;
inline constexpr double kMeets = 0.2;
inline constexpr std::size_t kMostCrossings = 1'000'000;

// Regions (Regions): a page-column gutter is at least this many em wide (two-column layouts set
// 1–2 em; justified word spaces stay under 0.6 em) and has running text beside it in kGutterRows rows.
// TableThresholds.Gutter. A gap as wide in the line over or under a justified-looking line, met by
// each of its spaces, makes it a table's row (TableRuns).
// TableBesideProse.ARowAsWideAsTheParagraphOverItIsNoJustifiedLine
inline constexpr double kGutter = 0.8;
inline constexpr int kGutterRows = 3;
// Two words stand on one line when their bottoms, tops or middles lie within this share of em: the
// cells of a table row, aligned any way, do; lines of two page columns or of a note beside a table,
// each at its own pitch, fall in one row with their heights a point or more apart. A reader's line
// read after the one right of it continues it where their baselines lie that close at the words
// beside each other (a scan's line its reader parted). TableThresholds.SameLine,
// TableThresholds.ScanLineParted
inline constexpr double kSameLine = 0.05;
// Lines of running text stand at most this many times a line's height apart (a line pitch of 1.2
// em against a box 1.1 em high); a short line that far from running text and starting where it does
// is its last line. TableLayoutSweep (prose in two columns around a table)
inline constexpr double kLinePitch = 1.5;

// Page furniture (PageFurniture, ChartAxes). A letterhead's or a footer's block holds at most this
// many lines (a name, a department, a street, a postcode and town, a phone, an e-mail address); an
// edge block of more rows is a table. TableFurniture.AnEdgeBlockOfManyLinesIsATable
inline constexpr std::size_t kFurnitureLines = 6;
// A line right over or under an edge block, each word's middle within this many of its own
// heights beyond the block, stands with it (a letterhead's name over its blocks).
// TableFurniture.ALetterheadsNameRightOverItsBlocksStandsWithThem
inline constexpr double kCrown = 1.5;
// A unit after a number is a word of at most this many letters, a point after them allowed ("kr",
// "tim.", "st", "%"): it stays with its number in a run (TableRuns), and a number with its unit is a
// number's kind (PageFurniture). TableThresholds.OneValue, TableFurniture.WhatATableHasAndAFooterLacks
inline constexpr std::size_t kUnitLetters = 3;
// A chart's tick numbers stand at one pitch within this share of em (the drawing program places
// them exactly; rows of a table follow their cells' heights).
// TableFurniture.ATickColumnIsAnAxisOnlyAtEvenHeightsAndSteps
inline constexpr double kTickPitch = 0.1;
// A chart's axis has at least this many ticks, stepping evenly in value: two numbers always step
// evenly, and a table's column of three may too
// (TableFurniture.ATickColumnIsAnAxisOnlyAtEvenHeightsAndSteps). Steps are even within this share of the
// first tick's value: the rounding of a printed decimal.
inline constexpr std::size_t kFewestTicks = 3;
// Each tick number of a chart has a line of the plot beside it at its height, within this many em
// (a tick mark, or a grid line from the plot's edge).
// TableFurniture.ATickColumnIsAnAxisOnlyAtEvenHeightsAndSteps
inline constexpr double kTickMarkReach = 2.0;
inline constexpr double kSameStep = 1e-9;

} // namespace tables::tuning
