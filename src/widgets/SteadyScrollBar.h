// A scroll bar that repaints after a change of its value only when that changes what it shows:
// its handle moved by a pixel or reached an end. In a long document a scroll step moves the
// handle by less than a pixel, and repainting the bar (gradients Qt spreads over its thread
// pool) cost as much as painting the pages. For the same reason a bar at rest is drawn from the
// image of the last bar that looked the same (a newly opened tab's bars, say), kept in a small
// cache the page views share.
#pragma once

#include <QScrollBar>

class QStyleOptionSlider;

#include <optional>

namespace platform {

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
    void paintFromCache(const QStyleOptionSlider &option);

    std::optional<Look> m_painted; // what the last paint showed
};

} // namespace platform
