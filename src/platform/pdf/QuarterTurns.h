// Which way a line reads, to whole quarter turns: 0 along x, then one quarter turn after the other
// from x towards y (towards the bottom in a frame whose y runs down, as the page view's and a
// shown page's do; towards the top in page space).
#pragma once

#include <QPointF>

#include <cmath>

namespace platform {

// The quarter turn nearest to direction, 0 to 3, also for a line set at a slant.
inline int nearestQuarterTurns(QPointF direction)
{
    const double turns = std::atan2(direction.y(), direction.x()) / (M_PI / 2);
    return ((int(std::lround(turns)) % 4) + 4) % 4;
}

} // namespace platform
