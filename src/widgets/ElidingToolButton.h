// A tool button whose text is cut with "…" when it is given less than the width it asks for; its
// whole text is then its tooltip. The least width it asks for shows the first letter and "…", so a
// row of them shrinks evenly rather than cutting each one's text at both edges.
#pragma once

#include <QToolButton>

class ElidingToolButton : public QToolButton {
    Q_OBJECT

public:
    explicit ElidingToolButton(QWidget *parent = nullptr);

    QSize minimumSizeHint() const override;
    // The text as it shows at the current width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // What the button takes around its text: its frame and padding.
    int room() const;
    void showWholeTextAsTip();
};
