// The "Konto" settings pane: sign-in and sign-out, the signed-in user's name, e-mail address and
// organisation, and the workspace picker. It keeps no account data of its own; it shows what the
// session publishes and starts the session's operations, which go on when the pane closes.
// Signed out it shows the last error text; signed in it says when the sign-in will not outlast
// the application (no keychain).
#pragma once

#include "settingswindow/SettingsForm.h"

class AppSession;
class QLabel;
class QPushButton;
class QVBoxLayout;
class WorkspacePicker;

class AccountSettingsPane : public SettingsForm {
    Q_OBJECT

public:
    explicit AccountSettingsPane(AppSession &session, QWidget *parent = nullptr);

    bool isSigningOut() const { return m_isSigningOut; }

    QPushButton *signInButton() const { return m_signIn; }
    QPushButton *signOutButton() const { return m_signOut; }
    QLabel *errorLabel() const { return m_error; }
    QLabel *nameLabel() const { return m_name; }
    QLabel *emailLabel() const { return m_email; }
    QLabel *organizationLabel() const { return m_organization; }
    QLabel *persistenceNote() const { return m_persistence; }
    WorkspacePicker *workspacePicker() const { return m_picker; }
    // The groups of rows: signed out; name and e-mail; organisation and workspace; sign-out.
    QWidget *signedOutSection() const { return m_signedOutSection; }
    QWidget *userSection() const { return m_userSection; }
    QWidget *organizationSection() const { return m_organizationSection; }
    QWidget *signOutSection() const { return m_signOutSection; }

private:
    // A form section without header; `note`, when given, stands under its rows.
    QWidget *addBareSection(QVBoxLayout *&rows, QLabel *note = nullptr);
    void showSession();
    void startSignOut();

    AppSession &m_session;
    bool m_isSigningOut = false;
    QWidget *m_signedOutSection;
    QWidget *m_userSection;
    QWidget *m_organizationSection;
    QWidget *m_signOutSection;
    QPushButton *m_signIn;
    QPushButton *m_signOut;
    QLabel *m_error;
    QLabel *m_name;
    QLabel *m_email;
    QLabel *m_organization;
    QLabel *m_persistence;
    WorkspacePicker *m_picker;
};
