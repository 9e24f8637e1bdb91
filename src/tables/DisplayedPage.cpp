#include "tables/DisplayedPage.h"

#include <cmath>

namespace {

// p turned clockwise by a quarter turn, n times (y up).
QPointF clockwise(QPointF p, int n)
{
    switch (((n % 4) + 4) % 4) {
    case 1:
        return {p.y(), -p.x()};
    case 2:
        return {-p.x(), -p.y()};
    case 3:
        return {-p.y(), p.x()};
    default:
        return p;
    }
}

} // namespace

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
    return QRectF(point(pageSpace.topLeft()), point(pageSpace.bottomRight())).normalized();
}

int DisplayedPage::quarterTurns(QPointF shownDirection)
{
    const double angle = std::atan2(shownDirection.y(), shownDirection.x());
    return ((int(std::lround(angle / (M_PI / 2))) % 4) + 4) % 4;
}

QPointF DisplayedPage::alongReading(QPointF shown, int quarterTurns)
{
    return clockwise(shown, quarterTurns);
}
