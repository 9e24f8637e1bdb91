// The close button of a tab cell: an "xmark" in a 14 × 14 frame over a faint circle while the
// cell is hovered. It shows, and takes clicks, only while its cell is active or hovered; otherwise
// clicks fall through to the cell.
#pragma once

#include <QAbstractButton>

class TabCloseButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit TabCloseButton(QWidget *parent = nullptr);

    // The state of the cell the button sits in.
    void setCellState(bool active, bool hovered);
    bool isShown() const { return m_active || m_hovered; }

    QSize sizeHint() const override { return {14, 14}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_active = false;
    bool m_hovered = false;
};
