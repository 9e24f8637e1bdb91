#include "platform/pdf/PdfTextSelection.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

namespace {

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

} // namespace platform
