// Where the canvas's editor popovers go: each is a popup window (a click elsewhere closes it)
// laid out with frames measured from the bottom of their parent, and shown under a point of the
// page view.
#pragma once

#include <QFont>
#include <QPointF>
#include <QRect>

class QWidget;

// A frame given from the parent's bottom-left corner, y growing upward, as a widget geometry.
QRect bottomUpFrame(int parentHeight, int x, int y, int width, int height);

// The system font at size points and weight, as the popovers' texts use it.
QFont popoverFont(double size, QFont::Weight weight = QFont::Normal);

// Shows popup centred under viewPoint of anchor (in anchor's coordinates).
void showPopoverBelow(QWidget *popup, QWidget *anchor, QPointF viewPoint);
