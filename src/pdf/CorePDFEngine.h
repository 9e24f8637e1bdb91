// The application's own PDF engine: reads the text lines of a page in reading order, and draws on
// top of a page, either in an open document itself or in a document written anew from bytes. A
// document keeps its source bytes unchanged; save never consumes the drawings.
#pragma once

#include "pdf/CorePDFError.h"
#include "pdf/PDFTextLine.h"
#include "platform/pdf/PdfTextChar.h"
#include "platform/pdf/text/PageTextLine.h"

#include <QByteArray>
#include <QPointF>
#include <QRectF>

#include <functional>
#include <map>
#include <vector>

namespace platform {
class DrawContext;
class PdfDocument;
class PdfPage;
struct TextRemoval;
} // namespace platform

class CorePDFDocument {
public:
    // Draws in the page's own space (points, origin bottom-left, y up).
    using PageDrawing = std::function<void(platform::DrawContext &)>;

    // Throws CorePDFError::openFailed ("Not a valid PDF: " + label) when data is not a PDF.
    CorePDFDocument(const QByteArray &data, const QString &label);

    const QByteArray &sourceData() const { return m_sourceData; }
    // The drawings per page index, run in list order; the owner appends, the engine never removes.
    std::map<int, std::vector<PageDrawing>> pageMutations;

    // The source bytes when nothing is registered, else the document written anew with every
    // registered page drawn on, each drawing on top of the previous. Changes nothing here.
    // Throws CorePDFError: invalidPage for an index outside the document; saveFailed for a
    // source that needs a password or a MuPDF failure.
    QByteArray save() const;

    // Draws on page pageIndex of document itself: only that page's content changes, and every
    // handle into the document stays valid. Throws CorePDFError: invalidPage for an index outside
    // the document; saveFailed for a document locked with a password not given, or a MuPDF
    // failure, and then the document is as it was.
    static void drawInPlace(platform::PdfDocument &document, int pageIndex, const PageDrawing &drawing);

    // Replaces one line: removes the page's glyphs centred in rect (unless that would move any
    // other character of the page; then they stay, hidden under the box), covers rect with white
    // and draws text in the named font (subset prefix dropped; one not installed stood in for by a
    // face of its look: serif, sans or monospace, bold, italic; characters it lacks in an installed
    // face that has them), colour red, green, blue. The text runs along direction (a unit vector
    // in page space, turned to the nearest quarter turn) and is laid out in the frame where that
    // reads left to right: one line from the box's start, its baseline a descent above the box's
    // foot, or wrapped from the box's head when the box is more than 1.8 font sizes deep. A
    // rightToLeft line starts at the box's right end in that frame and is ordered from the right
    // (the bidirectional algorithm), its joining scripts shaped (ShapedText). Answers what became of
    // the old glyphs.
    static platform::TextRemoval drawReplacementText(platform::DrawContext &context, const QString &fontName,
                                                     const QString &text, const QRectF &rect, double fontSize,
                                                     float red, float green, float blue,
                                                     QPointF direction = {1, 0}, bool rightToLeft = false);
    // Whether a replacement of line can be drawn as the line is shown: a line set at a slant (its
    // box covers more than itself) or in a vertical writing mode (glyphs standing upright one
    // under the other, which the PDF writer cannot set) cannot, nor one beside a drop cap (its box
    // leaves the drop cap out).
    static bool canReplace(const PDFTextLine &line);
    // The drawing that replaces line's text by text along the line, at the line's size (0.75 × its
    // height when it has none). The drawing throws CorePDFError::textReplaceFailed, drawing
    // nothing, for a line that cannot be replaced (canReplace) and for text holding a character
    // neither the line's font nor any installed font has.
    static PageDrawing lineReplacement(const PDFTextLine &line, const QString &text);

    // The page's lines as PageTextReader reads them, each in its own direction and its text in
    // logical order; empty for a page without text. Only reads the page.
    static std::vector<PDFTextLine> extractTextLines(const platform::PdfPage &page);
    // The same grouping over characters already collected, in the page's content order.
    static std::vector<PDFTextLine> linesFromCharacters(const std::vector<platform::PdfTextChar> &characters);

private:
    QByteArray m_sourceData;

    static std::vector<PDFTextLine> linesOf(const std::vector<platform::PageTextLine> &read);
};
