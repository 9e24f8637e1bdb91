// Where a new window opens: its preferred size, each side no larger than what the screen's free
// area leaves once the window's frame is counted (never below the window's minimum), with the
// frame centred in that area.
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

namespace WindowPlacement {

// The window's own geometry, without its frame; frame: the window manager's borders and title bar
// (none before the window is first shown).
QRect contentGeometry(QSize preferred, QSize minimum, const QRect &available, const QMargins &frame);

} // namespace WindowPlacement
