// The buttons of an editor popover: laid at the small frames of their design, but never narrower
// than their text with the style's button margin on each side, nor lower than the style's button; a
// row of them grows to the left from the first one's right edge, each centred on its frame's
// middle.
#pragma once

#include <QList>

class PaddedPushButton;

// rightToLeft: the row's buttons from the rightmost, at their frames; gap: the room between two.
void fitPopoverButtons(const QList<PaddedPushButton *> &rightToLeft, int gap);
