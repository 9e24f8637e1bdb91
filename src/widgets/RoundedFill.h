// A container drawn on a faint rounded fill, the lightest shade of the text colour (bubbles,
// cards, the hovered row of a list); the fill follows the appearance and can be switched off.
#pragma once

#include <QWidget>

class RoundedFill : public QWidget {
    Q_OBJECT

public:
    explicit RoundedFill(double radius, QWidget *parent = nullptr);

    void setFilled(bool filled);
    bool isFilled() const { return m_filled; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_radius;
    bool m_filled = true;
};
