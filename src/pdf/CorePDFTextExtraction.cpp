#include "pdf/CorePDFEngine.h"

#include "platform/pdf/text/PageTextReader.h"
#include "platform/pdf/text/TextLineGrouping.h"

#include <algorithm>
#include <cmath>
#include <vector>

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

// A glyph whose origin lies further off the line's baseline than this share of the size stands
// beside the line rather than in it: a drop cap.
constexpr double kOffBaseline = 1.2;

// The line's usual size: the median of its glyphs'.
double lineSize(const platform::PageTextLine &line)
{
    std::vector<double> sizes;
    sizes.reserve(line.visual.size());
    for (const int i : line.visual)
        sizes.push_back(line.characters[size_t(i)].fontSize);
    const auto middle = sizes.begin() + std::ptrdiff_t(sizes.size() / 2);
    std::nth_element(sizes.begin(), middle, sizes.end());
    return *middle;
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
        // A drop cap read into the line stands a line or more below its baseline: it neither
        // sizes the line nor widens its box, which would reach into the lines it stands beside.
        const QPointF along = piece.baselineEnd - piece.baselineStart;
        const double length = std::hypot(along.x(), along.y());
        const double size = lineSize(piece);
        const auto offBaseline = [&](const platform::PdfTextChar &c) {
            if (length <= 0 || c.fontSize <= 0)
                return false;
            const QPointF off = c.origin - piece.baselineStart;
            const double across = std::abs(along.x() * off.y() - along.y() * off.x()) / length;
            return across > kOffBaseline * std::min(c.fontSize, size);
        };
        // The dominant character: the largest, the first along the line among equals.
        const platform::PdfTextChar *dominant = nullptr;
        QRectF box;
        bool besideDropCap = false;
        for (const int i : piece.visual) {
            const platform::PdfTextChar &c = piece.characters[size_t(i)];
            if (offBaseline(c)) {
                besideDropCap = true;
                continue;
            }
            if (!dominant || c.fontSize > dominant->fontSize)
                dominant = &c;
            box = box.isNull() ? c.box : box.united(c.box);
        }
        if (!dominant) {
            dominant = &piece.characters[size_t(piece.visual.front())];
            box = piece.bounds();
            besideDropCap = false;
        }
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
        line.besideDropCap = besideDropCap;
        lines.push_back(std::move(line));
    }
    return lines;
}
