// The application's style: Qt's Fusion, but with check boxes and radio buttons whose edge and mark
// keep 3:1 or better against what lies around and inside them, in any palette (Fusion draws their
// edge a shade darker than the window, which all but vanishes on a dark one).
#pragma once

#include <QPalette>
#include <QProxyStyle>

class ContrastStyle : public QProxyStyle {
    Q_OBJECT

public:
    ContrastStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;

    // The edge of a check box or radio button under the palette, and its mark.
    static QColor controlEdge(const QPalette &palette);
    static QColor controlMark(const QPalette &palette);
};
