#include "pdf/CorePDFEngine.h"

#include "pdf/PDFCatalogPatch.h"

#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/QuarterTurns.h"
#include "platform/pdf/drawing/DrawContext.h"
#include "platform/pdf/drawing/Font.h"
#include "platform/pdf/drawing/ShapedText.h"
#include "platform/pdf/text/PageTextReader.h"

#include <QColor>
#include <QStringList>
#include <QTransform>

#include <cmath>
#include <optional>

CorePDFDocument::CorePDFDocument(const QByteArray &data, const QString &label)
{
    try {
        platform::PdfDocument::fromData(data);
    } catch (const platform::PdfError &) {
        throw CorePDFError::openFailed(QStringLiteral("Not a valid PDF: ") + label);
    }
    m_sourceData = data;
}

QByteArray CorePDFDocument::save() const
{
    if (pageMutations.empty())
        return m_sourceData;
    std::optional<platform::PdfDocument> document;
    try {
        document = platform::PdfDocument::fromData(m_sourceData);
    } catch (const platform::PdfError &) {
        throw CorePDFError::saveFailed(QStringLiteral("Could not re-open source PDF"));
    }
    // Without its password the content cannot be read, and drawing on it would write garbage.
    if (document->needsPassword())
        throw CorePDFError::saveFailed(QStringLiteral("Could not re-open source PDF"));
    for (const auto &[index, drawings] : pageMutations) {
        if (index < 0 || index >= document->pageCount())
            throw CorePDFError::invalidPage(index);
        // One drawing at a time, so a later one's text removal also reaches what an earlier one
        // drew.
        for (const PageDrawing &drawing : drawings)
            drawInPlace(*document, index, drawing);
    }
    const std::optional<QByteArray> bytes = PDFCatalogPatch::patchedData(*document);
    if (!bytes || bytes->isEmpty())
        throw CorePDFError::saveFailed(QStringLiteral("PDFKit produced no output"));
    return *bytes;
}

void CorePDFDocument::drawInPlace(platform::PdfDocument &document, int pageIndex, const PageDrawing &drawing)
{
    try {
        if (pageIndex < 0 || pageIndex >= document.pageCount())
            throw CorePDFError::invalidPage(pageIndex);
        // Without its password the content cannot be read, and drawing on it would write garbage.
        if (document.needsPassword())
            throw CorePDFError::saveFailed(QStringLiteral("The document is locked with a password"));
        platform::drawOnPage(document, pageIndex, drawing);
    } catch (const platform::PdfError &error) {
        throw CorePDFError::saveFailed(QString::fromUtf8(error.what()));
    }
}

namespace {

double widthOf(const QString &text, const platform::Font &font, double size, bool rightToLeft)
{
    return platform::ShapedText::shape(text, font, rightToLeft).advance() * size;
}

// Greedy word wrap into lines no wider than width; a word wider than a line is cut by characters.
QStringList wrap(const QString &text, const platform::Font &font, double size, double width, bool rightToLeft)
{
    QStringList lines;
    for (const QString &paragraph : text.split(u'\n')) {
        QString line;
        for (const QString &word : paragraph.split(u' ')) {
            const QString candidate = line.isEmpty() ? word : line + u' ' + word;
            if (widthOf(candidate, font, size, rightToLeft) <= width) {
                line = candidate;
                continue;
            }
            if (!line.isEmpty())
                lines << line;
            line.clear();
            for (const char32_t c : word.toUcs4()) {
                const QString longer = line + QString::fromUcs4(&c, 1);
                if (!line.isEmpty() && widthOf(longer, font, size, rightToLeft) > width) {
                    lines << line;
                    line = QString::fromUcs4(&c, 1);
                } else {
                    line = longer;
                }
            }
        }
        lines << line;
    }
    return lines;
}

// From the frame where a line running along direction reads left to right (x along it, y up
// across it) to page space: a turn by whole quarters.
QTransform frameOf(QPointF direction)
{
    return QTransform().rotate(90.0 * platform::nearestQuarterTurns(direction)); // at a slant too
}

} // namespace

platform::TextRemoval CorePDFDocument::drawReplacementText(platform::DrawContext &context,
                                                           const QString &fontName, const QString &text,
                                                           const QRectF &rect, double fontSize, float red,
                                                           float green, float blue, QPointF direction,
                                                           bool rightToLeft)
{
    // A font that is not installed is stood in for in its own look (serif, sans, monospace).
    const platform::Font font = context.pageFont(fontName);
    // Drawn, a character no font has would leave an empty box or a gap in the user's text.
    const platform::ShapedText whole = platform::ShapedText::shape(text, font, rightToLeft);
    const QString undrawable = whole.undrawable();
    if (!undrawable.isEmpty())
        throw CorePDFError::textReplaceFailed(QStringLiteral("no installed font has the characters ") +
                                              undrawable);

    // The old glyphs go, not just under the white box: search, extraction and a second edit
    // must see only the new text. Where taking them out would move other text, the box hides them.
    const platform::TextRemoval removal = context.removeText(rect);
    context.fillRect(rect, Qt::white);
    const QColor color = QColor::fromRgbF(red, green, blue);
    const double ascent = font.ascender() * fontSize;
    const double descent = font.descender() * fontSize; // negative

    // The line's frame: there the box is upright and the text runs left to right. Its top() is
    // the box's foot, its bottom() its head (y up).
    const QTransform toPage = frameOf(direction);
    const QRectF box = toPage.inverted().mapRect(rect);
    // One line of text with its baseline at y, from the box's start as the text reads.
    const auto drawLine = [&](const platform::ShapedText &shaped, double y) {
        const double x = rightToLeft ? box.right() - shaped.advance() * fontSize : box.left();
        context.drawGlyphs(shaped, fontSize, QTransform::fromTranslate(x, y) * toPage, color);
    };
    if (box.height() > 1.8 * fontSize) {
        double baseline = box.bottom() - ascent;
        for (const QString &line : wrap(text, font, fontSize, box.width(), rightToLeft)) {
            if (baseline + descent < box.top())
                break;
            drawLine(platform::ShapedText::shape(line, font, rightToLeft), baseline);
            baseline -= ascent - descent;
        }
    } else {
        drawLine(whole, box.top() - descent);
    }
    return removal;
}

bool CorePDFDocument::canReplace(const PDFTextLine &line)
{
    return !line.verticalWriting && !line.besideDropCap &&
           platform::PageTextReader::quarterTurnsOf(line.direction) >= 0;
}

CorePDFDocument::PageDrawing CorePDFDocument::lineReplacement(const PDFTextLine &line, const QString &text)
{
    const QRectF rect(line.x, line.y, line.width, line.height);
    const double size = line.fontSize > 0 ? line.fontSize : 0.75 * line.height;
    return [rect, fontName = line.fontName, text, size, r = line.colorR, g = line.colorG, b = line.colorB,
            direction = line.direction, rightToLeft = line.rightToLeft,
            drawable = canReplace(line)](platform::DrawContext &context) {
        if (!drawable)
            throw CorePDFError::textReplaceFailed(
                QStringLiteral("the line's text does not run left to right"));
        drawReplacementText(context, fontName, text, rect, size, r, g, b, direction, rightToLeft);
    };
}
