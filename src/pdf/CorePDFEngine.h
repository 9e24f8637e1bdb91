// The application's own PDF engine: reads the text lines of a page in reading order, and draws on
// top of a page, either in an open document itself or in a document written anew from bytes. A
// document keeps its source bytes unchanged; save never consumes the drawings.
#pragma once

#include "pdf/CorePDFError.h"
#include "pdf/PDFTextLine.h"
#include "platform/pdf/PageTextLine.h"
#include "platform/pdf/PdfTextChar.h"

#include <QByteArray>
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
    // face of its look: serif, sans or monospace, bold, italic), colour red, green, blue. Answers
    // what became of the old glyphs.
    static platform::TextRemoval drawReplacementText(platform::DrawContext &context, const QString &fontName,
                                                     const QString &text, const QRectF &rect, double fontSize,
                                                     float red, float green, float blue);
    // The drawing that replaces line's text by text, at the line's size (0.75 × its height when
    // it has none).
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
