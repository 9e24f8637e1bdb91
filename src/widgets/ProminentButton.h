// A button filled with the accent colour, in a large or a small size, following appearance changes;
// its text keeps the padding of the buttons of sheets and popovers.
#pragma once

#include "widgets/PaddedPushButton.h"

class ProminentButton : public PaddedPushButton {
    Q_OBJECT

public:
    enum class Size { small, large };

    ProminentButton(const QString &text, Size size, QWidget *parent = nullptr);

    // Fills the button with this colour instead of the appearance's accent.
    void setTint(const QColor &tint);

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyColours();

    QColor m_tint;
};
