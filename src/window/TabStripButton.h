// A small button of the tab strip: a symbol tinted in the strip's secondary colour, centred in a
// frame whose whole area takes clicks; fainter while disabled, ringed while it has the keyboard
// focus (only buttons given a focus policy take it).
#pragma once

#include <QAbstractButton>

class TabStripButton : public QAbstractButton {
    Q_OBJECT

public:
    // iconSize: the symbol's side in points; frame: the button's size.
    TabStripButton(const QString &symbol, int iconSize, QSize frame, QWidget *parent = nullptr);

    QSize sizeHint() const override { return m_frame; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    int m_iconSize;
    QSize m_frame;
};
