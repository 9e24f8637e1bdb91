// A scroll bar that repaints after a change of its value only when that changes what it shows:
// its handle moved by a pixel or reached an end. In a long document a scroll step moves the
// handle by less than a pixel, and repainting the bar (gradients Qt spreads over its thread
// pool) cost as much as painting the pages.
#pragma once

#include <QScrollBar>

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

    std::optional<Look> m_painted; // what the last paint showed
};

} // namespace platform
