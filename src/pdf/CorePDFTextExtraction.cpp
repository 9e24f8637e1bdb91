#include "pdf/CorePDFEngine.h"

#include "platform/PdfPage.h"

#include <algorithm>
#include <cmath>

std::vector<PDFTextLine> CorePDFDocument::extractTextLines(const platform::PdfPage &page)
{
    return linesFromCharacters(page.characters());
}

std::vector<PDFTextLine>
CorePDFDocument::linesFromCharacters(const std::vector<platform::PdfTextChar> &characters)
{
    std::vector<CharInfo> kept;
    kept.reserve(characters.size());
    for (const platform::PdfTextChar &c : characters) {
        if (c.text == u"\n" || c.text == u"\r" || c.text == u"\t")
            continue;
        const QRectF &box = c.box;
        if (!(box.width() > 0) || !(box.height() > 0))
            continue;
        if (c.text == u" " && box.height() < box.width())
            continue;
        kept.push_back(CharInfo{c.text, box.left(), box.top(), box.right(), box.bottom(), c.fontName,
                                c.fontSize, c.red, c.green, c.blue});
    }
    std::vector<PDFTextLine> lines;
    if (kept.empty())
        return lines;

    sortCharacters(kept);
    std::vector<CharInfo> row;
    double rowHeight = 0;
    for (const CharInfo &c : kept) {
        if (!row.empty() && std::abs(c.minY - medianMinY(row)) > 0.5 * rowHeight) {
            splitAtGaps(row, lines);
            rowHeight = 0;
        }
        row.push_back(c);
        rowHeight = std::max(rowHeight, c.height());
    }
    splitAtGaps(row, lines);
    return lines;
}

void CorePDFDocument::sortCharacters(std::vector<CharInfo> &characters)
{
    std::stable_sort(characters.begin(), characters.end(), [](const CharInfo &a, const CharInfo &b) {
        const double tolerance = 0.5 * std::min(a.height(), b.height());
        if (std::abs(a.minY - b.minY) > tolerance)
            return a.minY > b.minY;
        return a.minX < b.minX;
    });
}

double CorePDFDocument::medianMinY(const std::vector<CharInfo> &row)
{
    std::vector<double> bottoms;
    bottoms.reserve(row.size());
    for (const CharInfo &c : row)
        bottoms.push_back(c.minY);
    std::sort(bottoms.begin(), bottoms.end());
    return bottoms[bottoms.size() / 2];
}

void CorePDFDocument::splitAtGaps(std::vector<CharInfo> &row, std::vector<PDFTextLine> &lines)
{
    std::stable_sort(row.begin(), row.end(),
                     [](const CharInfo &a, const CharInfo &b) { return a.minX < b.minX; });
    double widths = 0;
    for (const CharInfo &c : row)
        widths += c.width();
    const double gap = std::max(6.0, 2.5 * (widths / double(row.size())));

    std::vector<CharInfo> piece;
    for (const CharInfo &c : row) {
        if (!piece.empty() && c.minX - piece.back().maxX > gap) {
            makeTextLine(piece, lines);
            piece.clear();
        }
        piece.push_back(c);
    }
    makeTextLine(piece, lines);
    row.clear();
}

namespace {

bool isBlank(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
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

void CorePDFDocument::makeTextLine(const std::vector<CharInfo> &piece, std::vector<PDFTextLine> &lines)
{
    QString text;
    for (const CharInfo &c : piece)
        text += c.text;
    text = trimmed(text);
    if (text.isEmpty())
        return;

    double minX = piece.front().minX, minY = piece.front().minY;
    double maxX = piece.front().maxX, maxY = piece.front().maxY;
    const CharInfo *dominant = &piece.front();
    for (const CharInfo &c : piece) {
        minX = std::min(minX, c.minX);
        minY = std::min(minY, c.minY);
        maxX = std::max(maxX, c.maxX);
        maxY = std::max(maxY, c.maxY);
        if (c.fontSize > dominant->fontSize)
            dominant = &c;
    }

    PDFTextLine line;
    line.id = QUuid::createUuid();
    line.text = text;
    line.x = minX;
    line.y = minY;
    line.width = maxX - minX;
    line.height = maxY - minY;
    line.fontName = dominant->fontName;
    line.fontSize = dominant->fontSize;
    line.colorR = dominant->red;
    line.colorG = dominant->green;
    line.colorB = dominant->blue;
    lines.push_back(std::move(line));
}
