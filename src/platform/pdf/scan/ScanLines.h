// The long straight lines a scanned page's pixels draw: a ruled table's rules, which a scan keeps
// only as ink. The lines are looked for along two given directions, those its text runs along and
// across (the slant its OCR layer measured: a sheet fed in crooked turns its rules with its text):
// only ink thinner across a direction than the thickest rule counts for it (ThinDarkness), each
// line through the image along the direction is walked, and a run of that ink along it, gaps of a
// hair aside and through a rule crossing it, long as a rule is (kShortestRule), is a piece of a
// rule; pieces side by side across make one rule, as thick as they lie at each place (a slant read a
// fraction of a degree off the scan's own steps a rule across the lines), unless ink lies close
// along its sides too. Pieces end to end join, across a gap where the rule runs on fainter, and a
// rule runs on at its ends as far as it does so. Text draws none: its strokes leave white every
// few points along any line. A band shaded grey behind a table's row (a table style that shades
// every other row in place of rules) parts rows as a rule does: its two long straight edges are
// lines too, where the shade, text on it aside, fills a rectangle with paper along both its sides.
// Pure: a grey image in, lines in pixels out.
#pragma once

#include <QImage>
#include <QPointF>

#include <vector>

namespace platform::detail {

struct ScanLine {
    QPointF from, to; // its middle, in pixels (x right, y down, pixel edges at whole numbers)
    double width = 0; // in pixels
};

// Tuned values, in ems of the scan's text (the size of its OCR's glyphs), so that a page scaled
// reads alike; for 10-point text, an em is 10 points.
namespace scanLines {
// A rule runs on this long at least: two rows of a small table.
inline constexpr double kShortestRule = 2.4;
// Gaps in a rule's ink (noise, a crossing rule's blur, a scan's dropouts) up to this long; a
// letter's strokes leave wider ones.
inline constexpr double kLongestGap = 0.1;
// A rule is no thicker than this; a darker area is no rule.
inline constexpr double kThickestRule = 0.3;
// Ink covers at least this share of a rule's run.
inline constexpr double kInkShare = 0.9;
// Along a rule's sides (kSide out from its edges), ink covers at most this share of its length
// (the stems under a bold line of "mmm" cover more).
inline constexpr double kSideInk = 0.25;
inline constexpr double kSide = 0.1;
// Ink is a pixel darker than the paper by this share of the paper's lightness at least: a grey
// shade behind text is none.
inline constexpr double kInkContrast = 0.3;
// Pieces of a rule read apart join across a gap up to kShortestRule long, and a rule runs on at its
// ends, where a thin line kFaintInk as dark as ink covers kFaintShare of it: the rule, fainter.
inline constexpr double kFaintInk = 0.5;
inline constexpr double kFaintShare = 0.5;
// Shade is a pixel darker than the paper by this share at least (a scan's paper stays within a
// few levels of its own), and lighter than ink.
inline constexpr double kShadeContrast = 0.1;
// A shaded band is no taller than this, and the ends of its lines lie within kBandEnds of its
// own, for all but a kRaggedLines share of them (a picture's dark area has ragged ends).
inline constexpr double kTallestBand = 4.8;
inline constexpr double kBandEnds = 0.2;
inline constexpr double kRaggedLines = 0.2;
// Shade, not ink, covers at least this share of a band's lines along its edges.
inline constexpr double kEdgeShade = 0.5;
} // namespace scanLines

// The rules of gray (Format_Grayscale8) along rows (a direction within 45° of x) and columns
// (within 45° of y), in pixels; pixelsPerEm: the image's resolution, in pixels to the size of its
// text.
std::vector<ScanLine> linesOfScan(const QImage &gray, QPointF rows, QPointF columns, double pixelsPerEm);

} // namespace platform::detail
