// A small strip for a notice (as in an information bar): its content in a row, 14 pixels in from
// the sides and 7 from top and bottom, on a capsule of the window's background colour with a
// hairline edge, following the appearance.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QPropertyAnimation;

class CapsuleBanner : public QWidget {
    Q_OBJECT

public:
    explicit CapsuleBanner(QWidget *parent = nullptr);

    // The row the content goes into.
    QHBoxLayout *row() const { return m_row; }

    // Shows the strip, fading it in.
    void fadeIn();
    // Fades the strip out, then hides it, or deletes it when asked.
    void fadeOut(bool deleteAfter = false);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void fade(double to, std::function<void()> done);

    QHBoxLayout *m_row;
    QPointer<QPropertyAnimation> m_fade;
};
