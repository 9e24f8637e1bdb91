/*
 * Turns the visible height and scroll offset into a height and a collapse progress, from which the
 * layers' opacity and scale follow.
 */
#include "welcome/WelcomeHeaderGeometry.h"

#include <algorithm>

WelcomeHeaderGeometry WelcomeHeaderGeometry::compute(double visibleHeight, double scrollOffset)
{
    WelcomeHeaderGeometry g;
    g.expandedHeight = std::max(visibleHeight * 0.5, compactHeight);
    // Pulling past the top counts as no offset: the header stays expanded and moves with the content.
    g.offset = std::max(scrollOffset, 0.0);
    g.height = std::max(g.expandedHeight - g.offset, compactHeight);
    // Height 800 and offset 144 give 400 and 256, so progress is 144 / 288 = 0.5. With no room to
    // collapse it is 0, which avoids dividing by zero.
    g.progress = g.expandedHeight > compactHeight
                     ? (g.expandedHeight - g.height) / (g.expandedHeight - compactHeight)
                     : 0.0;
    return g;
}

double WelcomeHeaderGeometry::expandedOpacity() const
{
    return std::max(0.0, 1 - progress / 0.45);
}

double WelcomeHeaderGeometry::expandedScale() const
{
    return 1 - 0.06 * progress;
}

double WelcomeHeaderGeometry::compactOpacity() const
{
    // Fades in from progress 0.3 to 0.75, overlapping the expanded layer, which is gone at 0.45.
    return std::min(1.0, std::max(0.0, (progress - 0.3) / 0.45));
}
