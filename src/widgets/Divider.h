// The thin plain line that separates parts of a window, in the palette's mid tone.
#pragma once

#include <Qt>

class QFrame;

// A horizontal line for Qt::Horizontal, a vertical one for Qt::Vertical.
QFrame *makeDivider(Qt::Orientation orientation);
