// A page as it is shown: page space (points, y up) turned by the page's /Rotate, so that x runs to
// the right and y up as a reader of the shown page sees them. Only the orientation changes, not the
// scale; where the origin lands does not matter to what reads the page. The Word export and the
// table reader read rotated pages through it.
#pragma once

#include <QPointF>
#include <QRectF>

class DisplayedPage {
public:
    // rotation: the page's /Rotate, a multiple of 90 (any sign).
    explicit DisplayedPage(int rotation = 0);

    QPointF point(QPointF pageSpace) const;
    QRectF rect(const QRectF &pageSpace) const;
    // A direction or a distance along one (no origin).
    QPointF vector(QPointF pageSpace) const;

    // The way a line of text reads on the shown page, to the nearest quarter turn: 0 for left to
    // right, 1 for upwards, 2 for right to left, 3 for downwards.
    static int quarterTurns(QPointF shownDirection);
    // A shown point turned so that text reading quarterTurns reads left to right.
    static QPointF alongReading(QPointF shown, int quarterTurns);

private:
    int m_quarterTurns = 0; // clockwise, as /Rotate turns the page
};
