// The assistant pane while nobody is signed in: an explanation and "Logga in", which runs the
// session's sign-in; the session's error shows above the button. The button stays disabled while
// the sign-in it started runs.
#pragma once

#include <QWidget>

class AppSession;
class QLabel;
class QPushButton;

class UboSignedOutView : public QWidget {
    Q_OBJECT

public:
    explicit UboSignedOutView(AppSession &session, QWidget *parent = nullptr);

    bool isSigningIn() const { return m_isSigningIn; }
    void signIn();

private:
    void showError();
    void setSigningIn(bool signingIn);

    AppSession &m_session;
    bool m_isSigningIn = false;
    QLabel *m_error;
    QPushButton *m_button;
};
