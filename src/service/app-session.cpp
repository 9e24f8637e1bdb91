#include "service/app-session.h"

#include <QSettings>

namespace {
const QString kWorkspaceKey = QStringLiteral("mirvo.workspaceId");
}

AppSession::AppSession(const AppConfig &config, QObject *parent) : QObject(parent), m_config(config) {}

QCoro::Task<void> AppSession::restore()
{
    // No token store yet: there is never a refresh token to restore from.
    signOutLocally();
    co_return;
}

void AppSession::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged();
}

void AppSession::signOutLocally()
{
    QSettings().remove(kWorkspaceKey);
    setState(State::signedOut);
}
