#include "pdf/CorePDFEngine.h"

#include "pdf/TextLineGrouping.h"
#include "platform/pdf/PageRulings.h"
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
                            box.left(), box.top(), box.right(), box.bottom(), c.baseline});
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

// An accent set apart from its letter, which a word keeps whatever its baseline; so is a glyph
// that stands for no text, such as an accent read into its letter.
bool isMark(char32_t code)
{
    if (code == 0)
        return true;
    const QChar::Category category = QChar::category(code);
    return category == QChar::Symbol_Modifier || category == QChar::Mark_NonSpacing;
}

} // namespace

double CorePDFDocument::CharInfo::lineBaseline() const
{
    const double size = bodySize();
    if (maxY > baseline + 0.05 * size || minY > baseline - 0.3 * size)
        return baseline;
    // A formula's axis lies a quarter of its size above the baseline.
    return (minY + maxY) / 2 - 0.25 * size;
}

std::vector<PDFTextLine> CorePDFDocument::linesOf(const Collection &collection)
{
    std::vector<PDFTextLine> lines;
    std::vector<TextLineGrouping::Glyph> glyphs;
    glyphs.reserve(collection.kept.size());
    for (const CharInfo &c : collection.kept)
        glyphs.push_back({c.minX, c.maxX, c.lineBaseline(), c.bodySize(), isBlankCode(c.code)});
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
    // A superscript, a subscript or a footnote mark is a word of its own.
    if (!isMark(left.code) && !isMark(right.code) &&
        std::abs(left.baseline - right.baseline) >
            TextLineGrouping::kBaselineShift * std::max(left.bodySize(), right.bodySize()))
        return true;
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

// --- Words, for table detection.

namespace {

// A character at most this share of the word's largest size, whose bottom is raised by at least
// kRaisedShare of that size above the word's baseline, is a superscript.
constexpr double kSmallerShare = 0.85;
constexpr double kRaisedShare = 0.2;
// Within a word, a glyph set further than this share of the size from where the one before it ended
// starts a part of its own: glyphs of one run of text follow each other, kerning aside.
constexpr double kApart = 0.1;

} // namespace

std::vector<PDFTextWord> CorePDFDocument::extractTextWords(const platform::PdfPage &page,
                                                           std::vector<platform::PdfRuling> *rulings)
{
    Collection collection;
    collection.kept.reserve(4096);
    const auto add = [&](const platform::PdfTextChar &c) { collection.add(c); };
    if (rulings)
        *rulings = platform::forEachCharacterAndRuling(page, add);
    else
        page.forEachCharacter(add);
    std::vector<TextLineGrouping::Glyph> glyphs;
    glyphs.reserve(collection.kept.size());
    for (const CharInfo &c : collection.kept)
        glyphs.push_back({c.minX, c.maxX, c.lineBaseline(), c.bodySize(), isBlankCode(c.code)});
    std::vector<PDFTextWord> words;
    std::vector<CharInfo> line;
    int index = 0;
    for (const std::vector<size_t> &glyphsOfLine : TextLineGrouping::lines(glyphs)) {
        line.clear();
        // A glyph that stands for no text (an accent set on its letter) neither starts nor parts a word.
        for (size_t i : glyphsOfLine) {
            if (collection.kept[i].code != 0)
                line.push_back(collection.kept[i]);
        }
        splitIntoWords(line, index++, words);
    }
    return words;
}

void CorePDFDocument::splitIntoWords(std::span<const CharInfo> row, int rowIndex,
                                     std::vector<PDFTextWord> &words)
{
    size_t start = 0;
    const auto close = [&](size_t end) {
        if (end > start)
            makeTextWord(row.subspan(start, end - start), rowIndex, words);
    };
    for (size_t i = 0; i < row.size(); ++i) {
        if (isBlankCode(row[i].code)) {
            close(i);
            start = i + 1;
            continue;
        }
        if (i > start &&
            (separatesWords(row[i - 1], row[i]) ||
             row[i].minX - row[i - 1].maxX > kWordGap * std::max(row[i - 1].fontSize, row[i].fontSize))) {
            close(i);
            start = i;
        }
    }
    close(row.size());
}

void CorePDFDocument::makeTextWord(std::span<const CharInfo> word, int rowIndex,
                                   std::vector<PDFTextWord> &words)
{
    double largest = 0;
    for (const CharInfo &c : word)
        largest = std::max(largest, c.fontSize);
    std::vector<double> bottoms;
    for (const CharInfo &c : word) {
        if (c.fontSize > kSmallerShare * largest)
            bottoms.push_back(c.minY);
    }
    std::sort(bottoms.begin(), bottoms.end());
    const double baseline = bottoms.empty() ? word.front().minY : bottoms[bottoms.size() / 2];

    PDFTextWord part;
    const auto close = [&] {
        if (!part.text.isEmpty())
            words.push_back(part);
        part = PDFTextWord();
    };
    double minY = 0, maxY = 0;
    for (size_t i = 0; i < word.size(); ++i) {
        const CharInfo &c = word[i];
        const double jump = i > 0 ? c.minX - word[i - 1].maxX : 0;
        if (i > 0 && std::abs(jump) > kApart * std::max(c.fontSize, word[i - 1].fontSize)) {
            close();
            part.attached = true;
        }
        if (part.characters == 0) {
            part.line = rowIndex;
            part.fontSize = largest;
            part.x = c.minX;
            minY = c.minY;
            maxY = c.maxY;
        }
        appendCode(part.text, c.code);
        if (!(c.fontSize <= kSmallerShare * largest && c.minY - baseline >= kRaisedShare * largest))
            appendCode(part.baselineText, c.code);
        part.width = std::max(part.x + part.width, c.maxX) - part.x;
        minY = std::min(minY, c.minY);
        maxY = std::max(maxY, c.maxY);
        part.y = minY;
        part.height = maxY - minY;
        ++part.characters;
        part.characterWidths += c.width();
    }
    close();
}
