// The in-place line editor as the document screen shows it over the page: a near-white rounded
// rectangle with an edge in the accent colour, and on it the editor, which fills it; or, for a
// line that cannot be edited, why not (showRefusal), which Escape or a click elsewhere dismisses.
#pragma once

#include <QWidget>

class InlineTextEditorOverlay;
class QLabel;

class InlineEditorBackground : public QWidget {
    Q_OBJECT

public:
    explicit InlineEditorBackground(QWidget *parent = nullptr);

    InlineTextEditorOverlay *editor() const { return m_editor; }
    // Shows text in the editor's place, which then takes the keyboard itself; none while editing.
    void showRefusal(const QString &text);
    QLabel *refusal() const { return m_refusal; }
    // The height the refusal takes at width.
    int refusalHeight(int width) const;

signals:
    // Escape, or the keyboard gone elsewhere, while a refusal shows.
    void dismissed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    InlineTextEditorOverlay *m_editor;
    QLabel *m_refusal = nullptr;
};
