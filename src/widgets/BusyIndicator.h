// The spinning busy indicator: twelve spokes in a circle, the brightest one going round. Painted
// into any widget by paintBusyIndicator, or shown on its own as a BusyIndicator, which spins only
// while it is visible.
#pragma once

#include <QColor>
#include <QPointF>
#include <QWidget>

class BusyAnimation;
class QPainter;

// Twelve spokes in a circle of diameter side, phase 0 ... 11 being the brightest spoke. Each
// frame is drawn once into a picture the indicators share and copied from there.
void paintBusyIndicator(QPainter &painter, const QPointF &centre, double side, int phase,
                        const QColor &color);
// The same drawn stroke by stroke.
void paintBusySpokes(QPainter &painter, const QPointF &centre, double side, int phase, const QColor &color);

class BusyIndicator : public QWidget {
    Q_OBJECT

public:
    explicit BusyIndicator(int side, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int m_side;
    BusyAnimation *m_animation;
};
