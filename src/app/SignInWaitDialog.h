// The small window-modal dialog shown while the login page is open in the browser. Its only
// control is "Avbryt"; cancelling (also by Esc or closing) rejects the dialog, which ends the wait.
#pragma once

#include <QDialog>

class QPushButton;

class SignInWaitDialog : public QDialog {
    Q_OBJECT
public:
    explicit SignInWaitDialog(QWidget *parent = nullptr);

    QPushButton *cancelButton() const { return m_cancel; }

private:
    QPushButton *m_cancel;
};
