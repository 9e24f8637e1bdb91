// The thin vertical line between the sections of a palette, 18 high, in the palette's mid tone. A
// section that wraps to a new line leaves its separator undrawn at that line's start.
#pragma once

#include <QWidget>

class PaletteSeparator : public QWidget {
    Q_OBJECT

public:
    explicit PaletteSeparator(QWidget *parent = nullptr);

    // True while it stands at the start of a line, where it draws nothing.
    bool leadsLine() const { return m_leadsLine; }
    void setLeadsLine(bool leads);

    QSize sizeHint() const override { return {1, 18}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_leadsLine = false;
};
