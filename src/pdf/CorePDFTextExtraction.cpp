#include "pdf/CorePDFEngine.h"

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
                            box.left(), box.top(), box.right(), box.bottom()});
}

std::vector<PDFTextLine> CorePDFDocument::linesOf(Collection &collection)
{
    std::vector<CharInfo> &kept = collection.kept;
    std::vector<PDFTextLine> lines;
    if (kept.empty())
        return lines;

    sortCharacters(kept);
    // A row is a run of the sorted characters: [rowStart, i).
    size_t rowStart = 0;
    std::vector<double> bottoms;
    double rowHeight = 0;
    for (size_t i = 0; i < kept.size(); ++i) {
        const CharInfo &c = kept[i];
        if (i > rowStart && std::abs(c.minY - medianMinY(bottoms)) > 0.5 * rowHeight) {
            splitAtGaps(std::span(kept).subspan(rowStart, i - rowStart), collection.fonts, lines);
            rowStart = i;
            bottoms.clear();
            rowHeight = 0;
        }
        bottoms.insert(std::upper_bound(bottoms.begin(), bottoms.end(), c.minY), c.minY);
        rowHeight = std::max(rowHeight, c.height());
    }
    splitAtGaps(std::span(kept).subspan(rowStart), collection.fonts, lines);
    return lines;
}

void CorePDFDocument::sortCharacters(std::vector<CharInfo> &characters)
{
    const auto before = [](const CharInfo &a, const CharInfo &b) {
        const double tolerance = 0.5 * std::min(a.height(), b.height());
        if (std::abs(a.minY - b.minY) > tolerance)
            return a.minY > b.minY;
        return a.minX < b.minX;
    };
    // Most pages come in reading order already.
    if (!std::is_sorted(characters.begin(), characters.end(), before))
        std::stable_sort(characters.begin(), characters.end(), before);
}

double CorePDFDocument::medianMinY(const std::vector<double> &sortedBottoms)
{
    return sortedBottoms[sortedBottoms.size() / 2];
}

void CorePDFDocument::splitAtGaps(std::span<CharInfo> row, const std::vector<QString> &fonts,
                                  std::vector<PDFTextLine> &lines)
{
    const auto leftOf = [](const CharInfo &a, const CharInfo &b) { return a.minX < b.minX; };
    if (!std::is_sorted(row.begin(), row.end(), leftOf))
        std::stable_sort(row.begin(), row.end(), leftOf);
    double widths = 0;
    for (const CharInfo &c : row)
        widths += c.width();
    const double gap = std::max(6.0, 2.5 * (widths / double(row.size())));

    size_t pieceStart = 0;
    for (size_t i = 1; i < row.size(); ++i) {
        if (row[i].minX - row[i - 1].maxX > gap) {
            makeTextLine(row.subspan(pieceStart, i - pieceStart), fonts, lines);
            pieceStart = i;
        }
    }
    makeTextLine(row.subspan(pieceStart), fonts, lines);
}

namespace {

bool isBlank(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

bool isBlankCode(char32_t code)
{
    return code <= 0xffff && isBlank(QChar(char16_t(code)));
}

void appendCode(QString &text, char32_t code)
{
    if (code == 0) // a glyph that stands for no text
        return;
    if (QChar::requiresSurrogates(code)) {
        text += QChar(QChar::highSurrogate(code));
        text += QChar(QChar::lowSurrogate(code));
    } else {
        text += QChar(char16_t(code));
    }
}

// Shares of the font size: a gap wider than kWordGap reads as a word space; characters closer
// than kTouching touch.
constexpr double kWordGap = 0.2;
constexpr double kTouching = 0.01;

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
    if (isBlankCode(left.code) || isBlankCode(right.code))
        return false;
    const double size = std::max(left.fontSize, right.fontSize);
    const double gap = right.minX - left.maxX;
    // The reader starts a new line where the text jumps; unless the two touch, they are words.
    if (left.line != right.line)
        return gap > kTouching * size;
    // Within a line the gap counts only between neighbours in the content: a gap left by a
    // superscript that went to a row of its own is no word space.
    if (std::abs(right.order - left.order) != 1)
        return false;
    return gap > kWordGap * size;
}

void CorePDFDocument::makeTextLine(std::span<const CharInfo> piece, const std::vector<QString> &fonts,
                                   std::vector<PDFTextLine> &lines)
{
    QString text;
    text.reserve(qsizetype(piece.size()) + 8);
    for (size_t i = 0; i < piece.size(); ++i) {
        if (i > 0 && separatesWords(piece[i - 1], piece[i]))
            text += QLatin1Char(' ');
        appendCode(text, piece[i].code);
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
