// A raised mark: a footnote mark, an exponent, a reference set after a word or a number, smaller
// than it and above its baseline. It belongs to the word or the run beside it and is left out of
// its number ("17 098 246ᵃ" reads 17098246). The one definition the reader uses, for characters
// within a word, words within a run and runs within a row.
#pragma once

namespace tables::raisedMark {

// Whether text of height (or size) markSize whose bottom stands at markBottom is a raised mark
// beside text of size size whose bottom stands at bottom.
bool isRaised(double markSize, double markBottom, double size, double bottom);
// Whether a mark over [markLeft, markRight] stands close enough beside or over text over
// [left, right] of that height to belong to it.
bool isBeside(double markLeft, double markRight, double left, double right, double height);

} // namespace tables::raisedMark
