// A round colour swatch of the tool palettes: 24 × 24, a soft shadow, and a ring inside its edge
// while selected. A click reports through clicked(); the palette decides what it selects.
#pragma once

#include <QAbstractButton>
#include <QColor>

class ColorSwatch : public QAbstractButton {
    Q_OBJECT

public:
    explicit ColorSwatch(const QColor &color, QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    // Draws the "no fill" swatch: white with a red slash.
    void setNoFill(bool noFill);

    QSize sizeHint() const override { return QSize(24, 24); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    QColor m_color;
    bool m_selected = false;
    bool m_noFill = false;
};
