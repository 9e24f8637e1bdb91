/*
 * Finds the text line under a point and joins it with the lines above and below that belong to the
 * same paragraph. TextPick::at walks from the pressed line with neighbour, one line at a time in
 * each direction, and merges what it collects into one PDFTextLine. When no paragraph is found, or
 * it is too long, the pressed line is returned alone.
 */
#include "canvas/TextPick.h"

#include "platform/pdf/text/PageTextReader.h"

#include <QLineF>
#include <QRectF>
#include <QStringList>
#include <QTransform>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace {

QRectF boxOf(const PDFTextLine &line)
{
    return {line.x, line.y, line.width, line.height};
}

bool sameDirection(const PDFTextLine &a, const PDFTextLine &b)
{
    return QLineF(QPointF(), a.direction - b.direction).length() < 1e-3;
}

// The line right below (down) or above (!down) from, in the same paragraph, as the lines read:
// in the frame where from's line reads left to right; -1 when none.
int neighbour(const std::vector<PDFTextLine> &lines, int from, bool down)
{
    const PDFTextLine &start = lines[size_t(from)];
    // Turns the text upright so one comparison serves all four directions. The caller must have
    // ruled out slanted lines, for which quarterTurnsOf is negative.
    const QTransform frame =
        QTransform().rotate(-90.0 * platform::PageTextReader::quarterTurnsOf(start.direction));
    const QRectF a = frame.mapRect(boxOf(start));
    int best = -1;
    double bestGap = 0;
    for (int i = 0; i < int(lines.size()); ++i) {
        if (i == from)
            continue;
        const PDFTextLine &other = lines[size_t(i)];
        if (!sameDirection(start, other))
            continue;
        const QRectF b = frame.mapRect(boxOf(other));
        // y grows upward, so the line below has the smaller y. With a at 700 and b at 685, both 12
        // high, the gap is 700 - 697 = 3, within the allowed 9; an overlap of up to 3 is accepted
        // too.
        const double gap = down ? a.top() - b.bottom() : b.top() - a.bottom();
        const double overlap = std::min(a.right(), b.right()) - std::max(a.left(), b.left());
        const double allowed = 0.75 * std::max(a.height(), b.height());
        if (gap < -0.25 * std::min(a.height(), b.height()) || gap > allowed || overlap <= 0 ||
            std::abs(other.fontSize - lines[size_t(from)].fontSize) > 0.5)
            continue;
        // The nearest line wins; at equal gaps the earlier one in the list stays.
        if (best < 0 || gap < bestGap) {
            best = i;
            bestGap = gap;
        }
    }
    return best;
}

} // namespace

std::optional<PDFTextLine> TextPick::at(const std::vector<PDFTextLine> &lines, QPointF point)
{
    const auto pressed = std::find_if(lines.begin(), lines.end(),
                                      [&](const PDFTextLine &l) { return boxOf(l).contains(point); });
    if (pressed == lines.end())
        return std::nullopt;
    // A line at a slant or in vertical writing reads alone.
    if (platform::PageTextReader::quarterTurnsOf(pressed->direction) < 0 || pressed->verticalWriting) {
        PDFTextLine picked = *pressed;
        picked.id = QUuid::createUuid();
        return picked;
    }
    const int start = int(pressed - lines.begin());
    std::vector<int> paragraph{start};
    // The limit lets the list reach one line too many, which is how the check after both walks
    // recognises a paragraph that is too long.
    for (int i = neighbour(lines, start, false); i >= 0 && int(paragraph.size()) <= kMostParagraphLines;
         i = neighbour(lines, i, false)) {
        // Boxes may overlap slightly, so a walk could come back to a line already taken; this ends
        // it.
        if (std::find(paragraph.begin(), paragraph.end(), i) != paragraph.end())
            break;
        paragraph.insert(paragraph.begin(), i);
    }
    for (int i = neighbour(lines, start, true); i >= 0 && int(paragraph.size()) <= kMostParagraphLines;
         i = neighbour(lines, i, true)) {
        if (std::find(paragraph.begin(), paragraph.end(), i) != paragraph.end())
            break;
        paragraph.push_back(i);
    }
    // Font, direction and other traits come from the pressed line. The new id keeps the pick
    // distinct from the page's own line.
    PDFTextLine picked = *pressed;
    picked.id = QUuid::createUuid();
    if (paragraph.size() < 2 || int(paragraph.size()) > kMostParagraphLines)
        return picked;
    QStringList texts;
    QRectF box;
    for (int i : paragraph) {
        texts << lines[size_t(i)].text;
        box |= boxOf(lines[size_t(i)]);
    }
    picked.text = texts.join(QLatin1Char('\n')).trimmed();
    picked.x = box.x();
    picked.y = box.y();
    picked.width = box.width();
    picked.height = box.height();
    return picked;
}
