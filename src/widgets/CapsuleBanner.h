// A small strip laid over a page: its content in a row, 14 pixels in from the sides and 7 from top
// and bottom, on a capsule of the window's background colour with a hairline edge, following the
// appearance.
#pragma once

#include <QWidget>

class QHBoxLayout;

class CapsuleBanner : public QWidget {
    Q_OBJECT

public:
    explicit CapsuleBanner(QWidget *parent = nullptr);

    // The row the content goes into.
    QHBoxLayout *row() const { return m_row; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QHBoxLayout *m_row;
};
