// The sheet that asks for the password of a protected copy: the password twice, masked. Its
// "Exportera…" (the default, Return) hands the password over only while both texts are equal as
// Unicode text (canonically equivalent counts as equal; nothing is trimmed), not empty, and short
// enough to protect a PDF; "Avbryt" (Escape, closing) cancels. Handing the password over hides the
// sheet, which holds the texts until its owner either brings it back (tryAgain) or ends it
// (finish), which clears them. 380 points wide.
#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

class ProtectedCopySheet : public QDialog {
    Q_OBJECT

public:
    ProtectedCopySheet(std::function<void()> onCancel, std::function<void(const QString &)> onExport,
                       QWidget *parent = nullptr);

    QLineEdit *passwordField() const { return m_password; }
    QLineEdit *repeatedField() const { return m_repeated; }
    QPushButton *exportButton() const { return m_export; }
    QPushButton *cancelButton() const { return m_cancel; }
    // "Lösenorden matchar inte."
    QLabel *mismatchWarning() const { return m_mismatch; }
    // Shown while the password is too long to protect a PDF.
    QLabel *lengthWarning() const { return m_tooLong; }

    // After a hand-over: shows the sheet again with what was typed, ready for another export.
    void tryAgain();
    // After a hand-over: clears what was typed and closes the sheet.
    void finish();

public slots:
    void reject() override;

private:
    void refresh();
    void exportPassword();

    std::function<void()> m_onCancel;
    std::function<void(const QString &)> m_onExport;
    QLineEdit *m_password;
    QLineEdit *m_repeated;
    QLabel *m_mismatch;
    QLabel *m_tooLong;
    QPushButton *m_cancel;
    QPushButton *m_export;
    bool m_ended = false;
};
