// A button filled with the accent colour, in a large or a small size, following appearance changes;
// its text keeps the padding of the buttons of sheets and popovers. It draws its own fill, flat, in
// a shade the text reads on at 4.5:1 or better, under the mouse and pressed as well as at rest.
#pragma once

#include "widgets/PaddedPushButton.h"

class ProminentButton : public PaddedPushButton {
    Q_OBJECT

public:
    enum class Size { small, large };

    ProminentButton(const QString &text, Size size, QWidget *parent = nullptr);

    // Fills the button with this colour instead of the appearance's accent (made darker or lighter
    // where the text would not read on it).
    void setTint(const QColor &tint);

    // The fill at rest, under the mouse and while pressed, and the text's colour on each.
    QColor fill() const { return m_fill; }
    QColor hoverFill() const { return m_hoverFill; }
    QColor pressedFill() const { return m_pressedFill; }
    QColor textColor() const { return m_text; }

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void applyColours();

    QColor m_tint;
    QColor m_fill;
    QColor m_hoverFill;
    QColor m_pressedFill;
    QColor m_text;
    QColor m_disabledFill;
};
