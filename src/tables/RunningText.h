// Running text: a line of words set one after another, as prose is, not in cells. The one
// definition the reader uses: at least kRunningTextWords words whose spaces are alike (the widest
// under kAlike times the narrowest, each narrower than kRunningTextSpace average character widths),
// however justified; and so is a line of a region set from where such lines start to where they end
// with spaces nearly alike (a justified line of few words far apart, TableRuns), unless each of its
// spaces meets a gap kGutter em wide of the line over or under it: a table's row as wide as the
// page column, its spaces its columns' gaps
// (TableBesideProse.ARowAsWideAsTheParagraphOverItIsNoJustifiedLine). A line of running text is
// never cut into cells; it marks a page's columns (Regions), and columns of it are no table
// (TableBlocks).
#pragma once

#include <vector>

namespace tables::runningText {

// Whether a line whose word spaces are spaces (the gaps between words not attached to the one
// before) and whose characters are averageWidth wide on average is running text.
bool isLine(const std::vector<double> &spaces, double averageWidth);
// Whether a line of kJustifiedWords words or more has spaces alike enough (within kJustifiedAlike)
// to be a justified line of running text, when set where such lines start and end.
bool isJustified(const std::vector<double> &spaces);

} // namespace tables::runningText
