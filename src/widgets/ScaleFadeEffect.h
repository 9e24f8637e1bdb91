// Draws a widget (with its children) scaled about its centre and faded, as one layer. Input still
// goes to the widget's unscaled geometry; callers turn off clicks where the layer should not take them.
#pragma once

#include <QGraphicsEffect>

class ScaleFadeEffect : public QGraphicsEffect {
    Q_OBJECT

public:
    using QGraphicsEffect::QGraphicsEffect;

    double opacity() const { return m_opacity; }
    void setOpacity(double opacity);
    double scale() const { return m_scale; }
    void setScale(double scale);

protected:
    void draw(QPainter *painter) override;

private:
    double m_opacity = 1;
    double m_scale = 1;
};
