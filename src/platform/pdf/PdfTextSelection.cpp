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
    // Before or after it as its line reads: along the line's direction, against it where the
    // character reads right to left.
    const PdfTextChar &c = chars[size_t(best)];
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
