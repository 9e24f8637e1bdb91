// A scroll bar that draws itself a band of rows (or columns) at a time: Qt 6.4's raster engine
// hands a fill of 96 spans or more (a tall scroll bar's groove is one span a row) to Qt's shared
// thread pool and waits for it, and where waking threads is slow that hand-over costs many times
// the drawing. Each band is QScrollBar's own drawing clipped to fewer rows, so every fill stays
// on the GUI thread and the pixels, hover and pressed looks included, are Qt's.
#pragma once

#include <QScrollBar>

class BandedScrollBar : public QScrollBar {
    Q_OBJECT

public:
    explicit BandedScrollBar(Qt::Orientation orientation, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
