// A colour well: a swatch button that opens the colour dialog without an opacity control, so a
// picked colour is always opaque. It shows the colour it is given and reports the colour picked.
#pragma once

#include <QColor>
#include <QPushButton>

class ColorWell : public QPushButton {
    Q_OBJECT

public:
    explicit ColorWell(QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    // Shows color; reports nothing.
    void setColor(const QColor &color);
    // What picking a colour in the dialog does: reports the colour, made opaque.
    void pick(const QColor &color);

    QSize sizeHint() const override;

signals:
    void colorPicked(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void openDialog();

    QColor m_color;
};
