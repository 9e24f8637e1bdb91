/*
 * Turns points, directions and boxes by a count of quarter turns fixed at construction, all
 * through one shared rotation helper.
 */
#include "tables/DisplayedPage.h"

#include "platform/pdf/QuarterTurns.h"
#include "platform/pdf/text/PageTextReader.h"

#include <cmath>

namespace {

// p turned clockwise by a quarter turn, n times (y up).
QPointF clockwise(QPointF p, int n)
{
    return platform::PageTextReader::alongLine(p, n);
}

} // namespace

// The added 4 brings a negative remainder into 0 to 3: -90 gives -1, then 3.
DisplayedPage::DisplayedPage(int rotation) : m_quarterTurns((((rotation / 90) % 4) + 4) % 4) {}

QPointF DisplayedPage::point(QPointF pageSpace) const
{
    return clockwise(pageSpace, m_quarterTurns);
}

QPointF DisplayedPage::vector(QPointF pageSpace) const
{
    return clockwise(pageSpace, m_quarterTurns);
}

QRectF DisplayedPage::rect(const QRectF &pageSpace) const
{
    // Turning can swap which corner is left or lower; normalized() keeps width and height
    // non-negative.
    return QRectF(point(pageSpace.topLeft()), point(pageSpace.bottomRight())).normalized();
}

int DisplayedPage::quarterTurns(QPointF shownDirection)
{
    return platform::nearestQuarterTurns(shownDirection);
}

QPointF DisplayedPage::alongReading(QPointF shown, int quarterTurns)
{
    // Upward text (1) takes one clockwise turn to read left to right.
    return clockwise(shown, quarterTurns);
}
