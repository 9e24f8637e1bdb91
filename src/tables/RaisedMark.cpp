/*
 * Geometry tests for size, rise and sideways distance, with limits that scale with the
 * neighbouring text.
 */
#include "tables/RaisedMark.h"

#include "tables/Tuning.h"

namespace tables::raisedMark {

bool isRaised(double markSize, double markBottom, double size, double bottom)
{
    return markSize <= tuning::kMarkSize * size && markBottom - bottom >= tuning::kMarkRaise * size;
}

bool isBeside(double markLeft, double markRight, double left, double right, double height)
{
    const double reach = tuning::kMarkReach * height;
    // Neither test asks which side the mark is on, so one overlapping the text passes too.
    return markRight >= left - reach && markLeft <= right + reach;
}

} // namespace tables::raisedMark
