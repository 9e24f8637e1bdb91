// The account session: whether the user is signed in. Lives on the GUI thread for the whole
// process. Until tokens can be stored, no refresh token is ever held, so the session starts and
// stays signed out; nothing here claims a sign-in it did not make.
#pragma once

#include "service/AppConfig.h"

#include <QObject>

#include <QCoro/QCoroTask>

class AppSession : public QObject {
    Q_OBJECT

public:
    enum class State { signedOut, loading, signedIn };

    explicit AppSession(const AppConfig &config, QObject *parent = nullptr);

    State state() const { return m_state; }
    const AppConfig &config() const { return m_config; }

    // Restores the signed-in state at launch. With no refresh token stored it signs out locally.
    // Never throws.
    QCoro::Task<void> restore();

signals:
    void stateChanged();

private:
    void setState(State state);
    // Clears the signed-in state and forgets the chosen workspace.
    void signOutLocally();

    const AppConfig m_config;
    State m_state = State::signedOut;
};
