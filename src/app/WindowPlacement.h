// Where a new window opens: its preferred size, each side no larger than what the screen's free
// area leaves once the window's frame is counted (never below the window's minimum), with the
// frame centred in that area. Under a scale factor each side is rounded down to whole physical
// pixels, so that the window never reaches a pixel past the screen's edge.
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

namespace WindowPlacement {

// The window's own geometry, without its frame; frame: the window manager's borders and title bar
// (none before the window is first shown); devicePixelRatio: the screen's physical pixels per
// point.
QRect contentGeometry(QSize preferred, QSize minimum, const QRect &available, const QMargins &frame,
                      double devicePixelRatio = 1);

// Whether a window placed at placed is still as placed once its frame is known: the same size, or
// made smaller by no more than its frame (a window manager keeping the frame on screen), so that
// placing it again is not undoing what someone chose.
bool isAsPlaced(QSize placed, QSize now, const QMargins &frame);

// The most points a side of the window may take: room in whole physical pixels. Qt gives the free
// area in points rounded to the nearest, so it may be up to half a point larger than the pixels.
int roomInPoints(int available, int frame, double devicePixelRatio);

} // namespace WindowPlacement
