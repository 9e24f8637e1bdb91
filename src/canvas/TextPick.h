// What the edit-text tool picks under a press: the paragraph around the pressed line when it has
// 2 to 10 lines, else the line alone. A paragraph is a run of lines of one direction one below the
// other as they read (a table set on its side has its paragraphs across the page), sharing some
// width and their size, each less than three quarters of a line below the one above. A line at a
// slant or in vertical writing is picked alone.
#pragma once

#include "pdf/PDFTextLine.h"

#include <QPointF>

#include <optional>
#include <vector>

namespace TextPick {

constexpr int kMostParagraphLines = 10;

// lines: a page's lines in page space, as the engine reads them. The picked text is trimmed,
// its lines joined by line breaks, its box all of theirs; font and colour are the pressed line's.
std::optional<PDFTextLine> at(const std::vector<PDFTextLine> &lines, QPointF point);

} // namespace TextPick
