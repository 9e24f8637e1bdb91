// The in-place line editor as the document screen shows it over the page: a near-white rounded
// rectangle with an edge in the accent colour, and on it the editor, which fills it.
#pragma once

#include <QWidget>

class InlineTextEditorOverlay;

class InlineEditorBackground : public QWidget {
    Q_OBJECT

public:
    explicit InlineEditorBackground(QWidget *parent = nullptr);

    InlineTextEditorOverlay *editor() const { return m_editor; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    InlineTextEditorOverlay *m_editor;
};
