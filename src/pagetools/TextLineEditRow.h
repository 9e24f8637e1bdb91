// One line of the text-line editor's list: the line as a button to pick it and, while it is the
// picked line, the field for its new text (the column's whole width, wrapping so the whole line
// shows, from its start; it takes the keyboard, its text selected, when it opens) over "Använd"
// and "Avbryt"; for a line the engine cannot redraw as it is
// shown (CorePDFDocument::canReplace), why not over "Avbryt", before anything is typed. Holds no
// state of its own: the editor sets what it shows and hears what the user does.
#pragma once

#include "pdf/PDFTextLine.h"

#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class WrappingTextField;

class TextLineEditRow : public QWidget {
    Q_OBJECT

public:
    explicit TextLineEditRow(const PDFTextLine &line, QWidget *parent = nullptr);

    const PDFTextLine &line() const { return m_line; }
    void showState(bool isSelected, const QString &editingText, bool isWorking);

signals:
    void selectRequested();
    void applyRequested();
    void cancelRequested();
    void editingTextEdited(const QString &text);

private:
    PDFTextLine m_line;
    QPushButton *m_lineButton;
    QLabel *m_pencil;
    QWidget *m_editor;
    WrappingTextField *m_field;
    QLabel *m_refusal;
    QPushButton *m_apply;
    bool m_replaceable;
    std::optional<bool> m_styledSelected;
};
