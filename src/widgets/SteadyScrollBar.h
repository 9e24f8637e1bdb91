// A scroll bar that repaints after a change of its value only when that changes what it shows:
// its handle moved by a pixel or reached an end. In a long document a scroll step moves the
// handle by less than a pixel, and repainting the bar cost as much as painting the pages. For the
// same reason a bar at rest is drawn from the picture of the last bar that looked the same (a
// newly opened tab's bars, say), kept in a small cache the bars share; a new picture is drawn in
// bands of rows, as a hovered or pressed bar is (see BandedScrollBar).
#pragma once

#include "widgets/BandedScrollBar.h"

class QStyle;
class QStyleOptionSlider;

#include <optional>

class SteadyScrollBar : public BandedScrollBar {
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
    void paintFromCache(const QStyleOptionSlider &option, QPaintEvent *event);

    std::optional<Look> m_painted; // what the last paint showed
};

// A scroll bar at rest as the style draws it, drawn in bands into an image at a whole pixel ratio.
QImage scrollBarInBands(const QStyle &style, const QStyleOptionSlider &option, const QWidget *widget, int ratio);
