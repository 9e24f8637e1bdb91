// The chat panel's text field: plain text, growing from 2 to 6 lines with its content and
// scrolling beyond. Return submits; Shift+Return types a line break.
#pragma once

#include <QPlainTextEdit>

class UboComposerField : public QPlainTextEdit {
    Q_OBJECT

public:
    static constexpr int kMinimumLines = 2;
    static constexpr int kMaximumLines = 6;

    explicit UboComposerField(QWidget *parent = nullptr);

    // The lines shown now, between the minimum and the maximum.
    int shownLines() const { return m_shownLines; }

signals:
    void submitted();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitHeight();

    int m_shownLines = kMinimumLines;
};
