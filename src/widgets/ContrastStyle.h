// The application's style: Qt's Fusion, but with check boxes and radio buttons whose edge and mark
// keep 3:1 or better against what lies around and inside them, in any palette (Fusion draws their
// edge a shade darker than the window, which all but vanishes on a dark one).
#pragma once

#include <QList>
#include <QPalette>
#include <QProxyStyle>

class ContrastStyle : public QProxyStyle {
    Q_OBJECT

public:
    ContrastStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;

    // A control's colour (an edge, a mark, a badge) taken as far as it must go to keep 3:1, with a
    // little to spare, on every background it stands on.
    static QColor controlColor(const QColor &color, const QList<QColor> &backgrounds);
    // The edge of a check box or radio button under the palette, and its mark: on the palette's
    // window (what a box of settings sets there, when it is drawn with a tint of its own) and its
    // fields.
    static QColor controlEdge(const QPalette &palette);
    static QColor controlMark(const QPalette &palette);
    // The accent (the palette's highlight) as a control's colour on the window and the fields.
    static QColor controlAccent(const QPalette &palette);
};
