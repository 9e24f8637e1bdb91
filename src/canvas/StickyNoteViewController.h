// The comment popover: a note-coloured popup to write a new comment, read one or edit it. It
// knows nothing of pages: the text goes to onCommit, trimmed, and the opener closes it.
#pragma once

#include "widgets/PaddedPushButton.h"

#include <QFrame>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class StickyNoteViewController : public QFrame {
    Q_OBJECT

public:
    explicit StickyNoteViewController(QWidget *parent = nullptr);

    std::function<void(const QString &)> onCommit;
    std::function<void()> onCancel;
    QString prefillText;
    bool isEditing = false;
    bool viewOnly = false;

    // Builds the view from the fields above; called once, before showing.
    void loadView();
    // Read-only to editing, in the same popover.
    void enterEditMode();
    void commit();
    void cancelOperation();

    QPlainTextEdit *textView() const { return m_textView; }
    QLabel *placeholder() const { return m_placeholder; }
    QPushButton *actionButton() const { return m_actionButton; }
    QLabel *titleField() const { return m_titleField; }

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void requestFocus();
    void textDidChange();
    // Fits the action button to its text and the title to the room left of it, widening the
    // popover when both do not fit.
    void fitHeader();
    void keepOnScreen(int growth);

    QPlainTextEdit *m_textView;
    QLabel *m_placeholder;
    PaddedPushButton *m_actionButton = nullptr;
    QLabel *m_titleField = nullptr;
    QWidget *m_header = nullptr;
    QWidget *m_body = nullptr;
};
