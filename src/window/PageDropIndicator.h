// The accent capsule that shows where a dragged page would land: above the card it hovers, or
// after the last card. Takes no pointer input.
#pragma once

#include <QWidget>

class PageDropIndicator : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 3;
    explicit PageDropIndicator(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
