#include "pdf/CorePDFEngine.h"

#include "platform/pdf/PageTextReader.h"
#include "platform/pdf/TextLineGrouping.h"

#include <algorithm>

std::vector<PDFTextLine> CorePDFDocument::extractTextLines(const platform::PdfPage &page)
{
    return linesOf(platform::PageTextReader::read(page, platform::PageTextReader::kEditing));
}

std::vector<PDFTextLine>
CorePDFDocument::linesFromCharacters(const std::vector<platform::PdfTextChar> &characters)
{
    return linesOf(platform::PageTextReader::read(characters, platform::PageTextReader::kEditing));
}

namespace {

bool isBlank(QChar c)
{
    return platform::TextLineGrouping::isBlank(c.unicode());
}

QString trimmed(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text.at(start)))
        ++start;
    while (end > start && isBlank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

} // namespace

std::vector<PDFTextLine> CorePDFDocument::linesOf(const std::vector<platform::PageTextLine> &read)
{
    std::vector<PDFTextLine> lines;
    lines.reserve(read.size());
    for (const platform::PageTextLine &piece : read) {
        const QString text = trimmed(piece.text());
        if (text.isEmpty() || piece.visual.empty())
            continue;
        // The dominant character: the largest, the first along the line among equals.
        const platform::PdfTextChar *dominant = &piece.characters[size_t(piece.visual.front())];
        for (const int i : piece.visual) {
            if (piece.characters[size_t(i)].fontSize > dominant->fontSize)
                dominant = &piece.characters[size_t(i)];
        }
        const QRectF box = piece.bounds();
        PDFTextLine line;
        line.id = QUuid::createUuid();
        line.text = text;
        line.x = box.left();
        line.y = box.top(); // QRectF's top is its smaller y
        line.width = box.width();
        line.height = box.height();
        line.fontName = dominant->fontName;
        line.fontSize = dominant->fontSize;
        line.colorR = dominant->red;
        line.colorG = dominant->green;
        line.colorB = dominant->blue;
        line.direction = piece.direction;
        line.rightToLeft = piece.rightToLeft;
        line.baselineStart = piece.baselineStart;
        line.baselineEnd = piece.baselineEnd;
        line.verticalWriting = std::any_of(piece.characters.begin(), piece.characters.end(),
                                           [](const platform::PdfTextChar &c) { return c.vertical; });
        lines.push_back(std::move(line));
    }
    return lines;
}
