// A page's text as the one reader reads it (PageTextReader) for search, selection, copy and the
// Word export: its lines, their characters and the hits of a search. Any thread; each call takes
// the page's document lock for its reading.
#pragma once

#include "platform/pdf/PdfPage.h"
#include "platform/pdf/PdfSelection.h"
#include "platform/pdf/PdfTextChar.h"
#include "platform/pdf/text/PageTextLine.h"

#include <QString>

#include <vector>

namespace platform {

// A hit of findInText: the selection and where it lies in pageText(), in UTF-16 code units.
struct PdfTextHit {
    PdfSelection selection;
    qsizetype location = 0;
    qsizetype length = 0;
};

// The page's text lines as PageTextReader reads them, each in its own direction, its characters
// in logical order; the lines in the order the content sets them (the producer's flow: one column
// after the other).
std::vector<PageTextLine> textLines(const PdfPage &page);
// Their characters one after the other, as selection reads them; each character's line is its
// line's place in textLines() here, and its row that line's row.
std::vector<PdfTextChar> readingCharacters(const PdfPage &page);

// Every occurrence of text on the page as a person types it (ignoring case, diacritics and
// direction marks; a hyphen-minus also finds a minus sign), in reading order, with the boxes
// selection gives its characters. A match does not run across text lines. Empty text finds
// nothing.
std::vector<PdfSelection> find(const PdfPage &page, const QString &text);
// The same hits, each with its place in pageText(); with text, the page's pageText() too when
// there is a hit (it is read once for both).
std::vector<PdfTextHit> findInText(const PdfPage &page, const QString &text, QString *pageText = nullptr);
// The page's text as find reads it: its text lines (textLines()), each followed by a line break.
QString pageText(const PdfPage &page);

} // namespace platform
