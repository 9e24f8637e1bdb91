// The sign-in service's token work: the unauthenticated POSTs to the token endpoints, the one
// shared token refresh, the device id and sign-out. At most one refresh request is in flight;
// every caller that arrives meanwhile gets its outcome. A refresh that ends after a sign-out
// stores nothing. Sign-out forgets the tokens at once and tells the service without waiting.
#pragma once

#include "service/AppConfig.h"
#include "service/http-transport.h"
#include "service/token-store.h"

#include <QJsonObject>
#include <QObject>

#include <memory>

class AuthService : public QObject {
    Q_OBJECT
public:
    // The token store must outlive the service.
    AuthService(AppConfig config, TokenStore *tokens, std::shared_ptr<HTTPTransport> transport,
                QObject *parent = nullptr);
    ~AuthService() override;

    const AppConfig &config() const { return m_config; }
    TokenStore *tokens() const { return m_tokens; }
    const std::shared_ptr<HTTPTransport> &transport() const { return m_transport; }

    // POST of a JSON body to a path under the API root with only "Content-Type" set: no token,
    // no workspace, no retry. Returns any answer; throws the encoder's or the transport's error.
    QCoro::Task<HTTPResponse> postJSON(QString path, QJsonObject body);

    // The installation's device id, made and stored on first use; a failed store is ignored.
    QCoro::Task<QString> deviceID();

    // One refresh request. Throws AuthError::refreshRejected without a refresh token or when the
    // service answers 401/403 (the tokens are cleared first), APIError::http for other statuses,
    // DecodingError for an unreadable answer, the store's error when saving fails, TaskCancelled
    // when the session was signed out meanwhile.
    QCoro::Task<QString> refresh();

    // Joins the refresh in flight or starts one; the new tokens are saved when it returns.
    QCoro::Task<QString> refreshAccessToken();
    bool isRefreshing() const { return m_inFlight != nullptr; }

    // Forgets the tokens now; the service is told about the refresh token in the background
    // and whatever it answers is ignored.
    void signOut();

private:
    class RefreshFlight;
    QCoro::Task<> runRefresh(std::shared_ptr<RefreshFlight> flight);
    void announceLogout(const QString &refreshToken);

    AppConfig m_config;
    TokenStore *m_tokens;
    std::shared_ptr<HTTPTransport> m_transport;
    std::shared_ptr<RefreshFlight> m_inFlight;
};
