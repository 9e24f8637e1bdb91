#include "pdf/CorePDFEngine.h"

#include "pdf/TextLineGrouping.h"
#include "platform/pdf/PdfPage.h"

#include <algorithm>
#include <cmath>

std::vector<PDFTextLine> CorePDFDocument::extractTextLines(const platform::PdfPage &page)
{
    Collection collection;
    collection.kept.reserve(4096);
    page.forEachCharacter([&](const platform::PdfTextChar &c) { collection.add(c); });
    return linesOf(collection);
}

std::vector<PDFTextLine>
CorePDFDocument::linesFromCharacters(const std::vector<platform::PdfTextChar> &characters)
{
    Collection collection;
    collection.kept.reserve(characters.size());
    for (const platform::PdfTextChar &c : characters)
        collection.add(c);
    return linesOf(collection);
}

void CorePDFDocument::Collection::add(const platform::PdfTextChar &c)
{
    const int order = read++;
    if (c.code == U'\n' || c.code == U'\r' || c.code == U'\t')
        return;
    const QRectF &box = c.box;
    if (!(box.width() > 0) || !(box.height() > 0))
        return;
    if (c.code == U' ' && box.height() < box.width())
        return;
    if (fonts.empty() || fonts.back() != c.fontName)
        fonts.push_back(c.fontName);
    kept.push_back(CharInfo{c.code, c.line, order, int(fonts.size()) - 1, c.fontSize, c.red, c.green, c.blue,
                            box.left(), box.top(), box.right(), box.bottom(), c.origin.y()});
}

namespace {

bool isBlank(QChar c)
{
    return TextLineGrouping::isBlank(c.unicode());
}

} // namespace

TextLineGrouping::Neighbour CorePDFDocument::CharInfo::neighbour() const
{
    return {minX, maxX, baseline, bodySize(), fontSize, TextLineGrouping::isBlank(code), TextLineGrouping::isMark(code),
            line, order};
}

double CorePDFDocument::CharInfo::lineBaseline() const
{
    return TextLineGrouping::lineBaseline(minY, maxY, baseline, bodySize());
}

std::vector<PDFTextLine> CorePDFDocument::linesOf(const Collection &collection)
{
    std::vector<PDFTextLine> lines;
    std::vector<TextLineGrouping::Glyph> glyphs;
    glyphs.reserve(collection.kept.size());
    for (const CharInfo &c : collection.kept)
        glyphs.push_back({c.minX, c.maxX, c.lineBaseline(), c.bodySize(), TextLineGrouping::isBlank(c.code)});
    std::vector<CharInfo> piece;
    for (const std::vector<size_t> &line : TextLineGrouping::lines(glyphs)) {
        piece.clear();
        for (size_t i : line)
            piece.push_back(collection.kept[i]);
        makeTextLine(piece, collection.fonts, lines);
    }
    return lines;
}

namespace {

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

bool CorePDFDocument::separatesWords(const CharInfo &left, const CharInfo &right)
{
    return TextLineGrouping::separatesWords(left.neighbour(), right.neighbour());
}

void CorePDFDocument::makeTextLine(std::span<const CharInfo> piece, const std::vector<QString> &fonts,
                                   std::vector<PDFTextLine> &lines)
{
    QString text;
    text.reserve(qsizetype(piece.size()) + 8);
    for (size_t i = 0; i < piece.size(); ++i) {
        if (i > 0 && separatesWords(piece[i - 1], piece[i]))
            text += QLatin1Char(' ');
        TextLineGrouping::appendText(text, piece[i].code);
    }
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
    line.fontName = fonts[size_t(dominant->font)];
    line.fontSize = dominant->fontSize;
    line.colorR = dominant->red;
    line.colorG = dominant->green;
    line.colorB = dominant->blue;
    lines.push_back(std::move(line));
}
