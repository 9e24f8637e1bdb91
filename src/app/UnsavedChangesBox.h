// The question "Spara ändringar?" asked before a tab with unsaved changes goes away, whether the
// tab alone is closed or the whole window. One box class keeps its texts and buttons in one place;
// the answer is read from the button that dismissed it (Escape and closing count as "Avbryt").
#pragma once

#include <QMessageBox>
#include <QString>

class QPushButton;

enum class UnsavedChangesAnswer { save, discard, cancel };

class UnsavedChangesBox : public QMessageBox {
    Q_OBJECT

public:
    explicit UnsavedChangesBox(QWidget *parent);

    // Puts the tab's title into the message.
    void setTabTitle(const QString &title);
    // The answer of the button that dismissed the box; cancel while none has.
    UnsavedChangesAnswer answer() const;

    QPushButton *saveButton() const { return m_save; }
    QPushButton *discardButton() const { return m_discard; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    QPushButton *m_save;
    QPushButton *m_discard;
    QPushButton *m_cancel;
};
