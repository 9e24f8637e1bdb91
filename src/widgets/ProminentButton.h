// A button filled with the accent colour, in a large or a small size, following appearance changes.
#pragma once

#include <QPushButton>

class ProminentButton : public QPushButton {
    Q_OBJECT

public:
    enum class Size { small, large };

    ProminentButton(const QString &text, Size size, QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyColours();
};
