// A scroll bar that repaints after a change of its value only when that changes what it shows:
// its handle moved by a pixel or reached an end. In a long document a scroll step moves the
// handle by less than a pixel, and repainting the bar cost as much as painting the pages.
//
// It draws itself a band of rows (or columns) at a time into images: Qt 6.4's raster engine
// hands a fill of 96 spans or more (a tall bar's groove is one span a row) to Qt's shared thread
// pool and waits for it, and where waking threads is slow that hand-over costs many times the
// drawing. Each band is QScrollBar's own drawing, hover and pressed looks included, into an
// image fewer than 96 device rows tall. A bar at rest is drawn from the picture of the last bar
// that looked the same (a newly opened tab's bars, say), kept in a small cache the bars share.
#pragma once

#include <QScrollBar>

#include <optional>

class SteadyScrollBar : public QScrollBar {
    Q_OBJECT

public:
    explicit SteadyScrollBar(Qt::Orientation orientation, QWidget *parent = nullptr);

protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent *event) override;

private:
    struct Look {
        QRect handle;
        bool atMinimum = false;
        bool atMaximum = false;
        bool operator==(const Look &) const = default;
    };
    Look look() const;
    // The whole bar as it now looks, drawn band by band at a whole pixel ratio.
    QImage pictureInBands(int ratio);

    std::optional<Look> m_painted; // what the last paint showed
    bool m_drawingBand = false;
};
