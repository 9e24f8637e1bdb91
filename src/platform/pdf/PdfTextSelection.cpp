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
    return point.x() > chars[size_t(best)].box.center().x() ? best + 1 : best;
}

std::vector<PdfSelection> selectionLines(const std::vector<PdfTextChar> &chars, int from, int to, int page)
{
    std::vector<PdfSelection> lines;
    from = std::clamp(from, 0, int(chars.size()));
    to = std::clamp(to, from, int(chars.size()));
    QRectF lineBand; // the first visible character's box of the current line
    QRectF lastBox;
    for (int i = from; i < to; ++i) {
        const PdfTextChar &c = chars[size_t(i)];
        const bool visible = !c.box.isEmpty();
        const bool newLine =
            lines.empty() || (visible && !lineBand.isEmpty() &&
                              (c.box.center().y() < lineBand.top() ||
                               c.box.center().y() > lineBand.bottom() || c.box.right() < lastBox.left()));
        if (newLine) {
            lines.push_back(PdfSelection{page, {}, {}});
            lineBand = QRectF();
        }
        PdfSelection &line = lines.back();
        line.string += c.text();
        if (visible) {
            if (lineBand.isEmpty())
                lineBand = c.box;
            lastBox = c.box;
            if (line.rects.empty())
                line.rects.push_back(c.box);
            else
                line.rects.front() |= c.box;
        }
    }
    // Page space has y up: the top line is the one with the highest boxes, which content order
    // usually gives first; keep content order but drop lines that are only spaces.
    std::erase_if(lines, [](const PdfSelection &line) { return line.rects.empty(); });
    return lines;
}

} // namespace platform
