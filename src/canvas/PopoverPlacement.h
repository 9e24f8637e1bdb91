// Where the canvas's editor popovers go: each is a popup window (a click elsewhere closes it)
// laid out with frames measured from the bottom of their parent, anchored to the frame of what it
// edits (the click point when there is none) and kept within the page view on the screen.
#pragma once

#include <QFont>
#include <QRect>
#include <QRectF>

class QWidget;

// A frame given from the parent's bottom-left corner, y growing upward, as a widget geometry.
QRect bottomUpFrame(int parentHeight, int x, int y, int width, int height);

// The system font at size points and weight, as the popovers' texts use it.
QFont popoverFont(double size, QFont::Weight weight = QFont::Normal);

// The frame of a popover of size next to anchor, both in global coordinates, within available
// (the screen's available geometry): below the anchor when it fits there, else above, else beside
// it (right, then left), centred on it along the other axis and shifted inside available; when it
// fits nowhere, below and clamped into available.
QRect popoverFrame(QSize size, const QRect &anchor, const QRect &available);

// Shows popup next to anchor, a rectangle in anchorWidget's coordinates (a 1 × 1 one for a point),
// within what the screen shows of anchorWidget (the page view), so it covers no column beside it.
// Only what anchorWidget shows of the anchor counts.
void showPopover(QWidget *popup, QWidget *anchorWidget, const QRectF &anchor);

// Where a popover of size may go (global coordinates): the part of view on the screen's available
// area, along each axis where the popover fits in it; elsewhere the whole available area.
QRect popoverArea(QSize size, const QWidget *view, const QRect &available);

// A 1 × 1 anchor at a point.
QRectF pointAnchor(QPointF point);
