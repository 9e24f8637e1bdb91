// The window toolbar's one item: a row whose children its owner places. The owner is called back
// whenever the row is resized or a child asks for a new layout (it was shown, hidden or resized
// its content), and tells the row its size hint; the toolbar itself never hides anything.
#pragma once

#include <QWidget>

#include <functional>

class ToolbarRow : public QWidget {
public:
    ToolbarRow(std::function<void()> layOut, std::function<QSize()> hint, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    // Narrow enough for any window: the owner makes the items fit.
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;

private:
    std::function<void()> m_layOut;
    std::function<QSize()> m_hint;
    QSize m_lastHint;
    bool m_layingOut = false;
};
