#include "platform/pdf/text/PdfTextSelection.h"

#include "platform/pdf/text/TextLineGrouping.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

namespace {

// Where a box lies along a direction: from its least to its most.
struct Reach {
    double least = std::numeric_limits<double>::max();
    double most = std::numeric_limits<double>::lowest();

    bool isEmpty() const { return least > most; }
    void add(const QRectF &box, QPointF direction)
    {
        for (const QPointF corner : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()}) {
            const double along = QPointF::dotProduct(corner, direction);
            least = std::min(least, along);
            most = std::max(most, along);
        }
    }
    // The white between two reaches, 0 where they overlap.
    double gapTo(const Reach &other) const { return std::max({other.least - most, least - other.most, 0.0}); }
};

bool isBlank(const PdfTextChar &c)
{
    return c.added || TextLineGrouping::isBlank(c.code);
}

// The widest white between two words of the row, along the row: between the glyphs on either
// side of each run of blanks in each of its pieces. 0 for a row of single words.
double widestWordSpace(const std::vector<PdfTextChar> &chars, int row)
{
    double widest = 0;
    const PdfTextChar *before = nullptr; // the last glyph of the piece so far
    bool blanks = false;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const PdfTextChar &c = chars[i];
        if (c.row != row)
            continue;
        if (before && before->line != c.line) {
            before = nullptr;
            blanks = false;
        }
        if (isBlank(c)) {
            blanks = before != nullptr;
            continue;
        }
        if (c.box.isEmpty())
            continue;
        if (blanks) {
            Reach left, right;
            left.add(before->box, c.direction);
            right.add(c.box, c.direction);
            widest = std::max(widest, left.gapTo(right));
        }
        before = &c;
        blanks = false;
    }
    return widest;
}

double distanceTo(const QRectF &box, QPointF point)
{
    const double dx = std::max({box.left() - point.x(), 0.0, point.x() - box.right()});
    const double dy = std::max({box.top() - point.y(), 0.0, point.y() - box.bottom()});
    return std::hypot(dx, dy);
}

} // namespace

int textOffsetAt(const std::vector<PdfTextChar> &chars, QPointF point)
{
    int best = -1;
    double bestDistance = std::numeric_limits<double>::max();
    for (size_t i = 0; i < chars.size(); ++i) {
        const QRectF &box = chars[i].box;
        if (box.isEmpty())
            continue;
        const double distance = distanceTo(box, point);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = int(i);
            if (distance == 0)
                break;
        }
    }
    if (best < 0)
        return 0;
    const PdfTextChar &c = chars[size_t(best)];
    // Beyond either end of its line: the line's start or end as the line reads (a right-to-left
    // line ends at its left, whatever its last glyph there reads).
    std::size_t first = size_t(best), end = size_t(best) + 1;
    while (first > 0 && chars[first - 1].line == c.line)
        --first;
    while (end < chars.size() && chars[end].line == c.line)
        ++end;
    const auto along = [&c](QPointF p) { return QPointF::dotProduct(p, c.direction); };
    double least = std::numeric_limits<double>::max(), most = std::numeric_limits<double>::lowest();
    const PdfTextChar *logicalFirst = nullptr, *logicalLast = nullptr;
    for (std::size_t i = first; i < end; ++i) {
        const PdfTextChar &other = chars[i];
        if (other.box.isEmpty() || other.added)
            continue;
        least = std::min({least, along(other.box.topLeft()), along(other.box.bottomRight())});
        most = std::max({most, along(other.box.topLeft()), along(other.box.bottomRight())});
        logicalFirst = logicalFirst ? logicalFirst : &other;
        logicalLast = &other;
    }
    const double at = along(point);
    if (logicalFirst && (at < least || at > most)) {
        const bool rightToLeft = logicalFirst == logicalLast
                                     ? logicalFirst->rightToLeft
                                     : along(logicalFirst->box.center()) > along(logicalLast->box.center());
        const bool beforeStart = rightToLeft ? at > most : at < least;
        return beforeStart ? int(first) : int(end);
    }
    // Before or after it as its line reads: along the line's direction, against it where the
    // character reads right to left.
    const QPointF reading = c.rightToLeft ? -c.direction : c.direction;
    return QPointF::dotProduct(point - c.box.center(), reading) > 0 ? best + 1 : best;
}

std::vector<PdfSelection> selectionLines(const std::vector<PdfTextChar> &chars, int from, int to, int page)
{
    std::vector<PdfSelection> lines;
    from = std::clamp(from, 0, int(chars.size()));
    to = std::clamp(to, from, int(chars.size()));
    int line = 0;
    for (int i = from; i < to; ++i) {
        const PdfTextChar &c = chars[size_t(i)];
        if (lines.empty() || c.line != line) {
            lines.push_back(PdfSelection{page, {}, {}});
            line = c.line;
        }
        PdfSelection &selection = lines.back();
        selection.string += c.text();
        if (c.box.isEmpty())
            continue;
        if (selection.rects.empty())
            selection.rects.push_back(c.box);
        else
            selection.rects.front() |= c.box;
    }
    // A line of only word spaces shows nothing.
    std::erase_if(lines, [](const PdfSelection &selection) { return selection.rects.empty(); });
    return lines;
}

QString copiedText(const std::vector<PdfTextChar> &chars, int from, int to)
{
    from = std::clamp(from, 0, int(chars.size()));
    to = std::clamp(to, from, int(chars.size()));
    // The selected part of each piece: its text and where its glyphs reach along its row.
    struct Piece {
        QString text;
        int row = 0;
        Reach reach;
        QPointF direction;
        double size = 0;
    };
    std::vector<Piece> pieces;
    for (int i = from; i < to; ++i) {
        const PdfTextChar &c = chars[size_t(i)];
        if (i == from || c.line != chars[size_t(i - 1)].line)
            pieces.push_back(Piece{{}, c.row, {}, c.direction, 0});
        Piece &piece = pieces.back();
        piece.text += c.text();
        if (isBlank(c) || c.box.isEmpty())
            continue;
        if (piece.reach.isEmpty())
            piece.direction = c.direction;
        piece.reach.add(c.box, piece.direction);
        piece.size =
            std::max(piece.size, c.fontSize > 0 ? c.fontSize : std::min(c.box.width(), c.box.height()));
    }
    // A piece of only word spaces shows nothing.
    std::erase_if(pieces, [](const Piece &piece) { return piece.reach.isEmpty(); });

    QHash<int, double> wordSpaces;
    QString text;
    for (std::size_t p = 0; p < pieces.size(); ++p) {
        const Piece &piece = pieces[p];
        if (p > 0) {
            const Piece &previous = pieces[p - 1];
            if (previous.row != piece.row) {
                text += QLatin1Char('\n');
            } else {
                auto known = wordSpaces.constFind(piece.row);
                if (known == wordSpaces.constEnd())
                    known = wordSpaces.insert(piece.row, widestWordSpace(chars, piece.row));
                const double wordSpace =
                    std::max(*known, kNominalWordSpace * std::max(previous.size, piece.size));
                if (previous.reach.gapTo(piece.reach) > kCellGapWordSpaces * wordSpace)
                    text += QLatin1Char('\t');
                else if (!text.isEmpty() && !text.back().isSpace() && !piece.text.front().isSpace())
                    text += QLatin1Char(' ');
            }
        }
        text += piece.text;
    }
    return text;
}

} // namespace platform
