// The sign-in service: browser sign-in with PKCE and the code exchange, the unauthenticated POSTs
// to the token endpoints, the one shared token refresh, the device id and sign-out. The verifier,
// the state and the code live only inside one sign-in and are never stored. At most one refresh request is in
// flight; every caller that arrives meanwhile gets its outcome. A refresh that ends after a sign-out stores
// nothing. Sign-out forgets the tokens at once and tells the service without waiting.
#pragma once

#include "service/AppConfig.h"
#include "service/HTTPTransport.h"
#include "service/TokenStore.h"
#include "service/WebAuthenticating.h"

#include <QJsonObject>
#include <QObject>

#include <memory>

class AuthService : public QObject {
    Q_OBJECT
public:
    // The custom scheme of the address that ends a browser sign-in.
    static inline const QString kCallbackScheme = QStringLiteral("mirvo");

    // The token store must outlive the service.
    AuthService(AppConfig config, TokenStore *tokens, std::shared_ptr<HTTPTransport> transport,
                QObject *parent = nullptr);
    ~AuthService() override;

    const AppConfig &config() const { return m_config; }
    TokenStore *tokens() const { return m_tokens; }
    const std::shared_ptr<HTTPTransport> &transport() const { return m_transport; }

    // The browser seam of sign-in; without one every sign-in ends cancelled. It must outlive the
    // service.
    WebAuthenticating *authenticator() const { return m_authenticator; }
    void setAuthenticator(WebAuthenticating *authenticator) { m_authenticator = authenticator; }

    // Opens the login page with a fresh verifier and state, waits for the callback, checks it and
    // exchanges its code; the new tokens are then in the token store. Throws the authenticator's
    // errors (AuthError::cancelled), AuthError::stateMismatch or missingCode for a callback that
    // does not fit, and what exchange() throws. The tokens stay as they were on every failure.
    // `origin` is passed on to the authenticator.
    QCoro::Task<void> signIn(QPointer<QObject> origin = {});

    // The base URL with "mobile/login" appended and exactly the query items "code_challenge",
    // "code_challenge_method" = "S256" and "state", in that order.
    static QUrl loginURL(const QUrl &baseURL, const QString &challenge, const QString &state);

    // The code of a callback address: its first "state" must be exactly `expectedState`
    // (else stateMismatch, tested first), its first "code" must be present and not empty (else
    // missingCode). Scheme, host and path are not looked at.
    static QString parseCallback(const QUrl &callback, const QString &expectedState);

    // POSTs "auth/exchange" and saves the answer. A refusal (any status outside 2xx) is
    // APIError::http with the service's error body when it reads as one, a success that is no token
    // answer APIError::decoding; the tokens stay untouched.
    QCoro::Task<void> exchange(QString code, QString verifier);

    // POST of a JSON body to a path under the API root with only "Content-Type" set: no token,
    // no workspace, no retry. Returns any answer; throws the encoder's or the transport's error.
    QCoro::Task<HTTPResponse> postJSON(QString path, QJsonObject body);

    // The installation's device id, made and stored on first use; a failed store is ignored.
    QCoro::Task<QString> deviceID();

    // One refresh request. Throws AuthError::refreshRejected without a refresh token or when the
    // service answers 401/403 (the tokens are cleared first), APIError::http for other statuses,
    // APIError::decoding for a success that is no token answer, the store's error when saving
    // fails, TaskCancelled when the session was signed out meanwhile.
    QCoro::Task<QString> refresh();

    // Joins the refresh in flight or starts one; the new tokens are saved when it returns.
    QCoro::Task<QString> refreshAccessToken();
    bool isRefreshing() const { return m_inFlight != nullptr; }

    // Forgets the tokens now; the service is told about the refresh token in the background
    // and whatever it answers is ignored.
    void signOut();

private:
    class RefreshFlight;
    // The tokens of a 2xx answer; APIError::decoding when it holds none.
    static AuthTokens tokensOf(const HTTPResponse &answer);
    QCoro::Task<> runRefresh(std::shared_ptr<RefreshFlight> flight);
    void announceLogout(const QString &refreshToken);

    AppConfig m_config;
    TokenStore *m_tokens;
    std::shared_ptr<HTTPTransport> m_transport;
    std::shared_ptr<RefreshFlight> m_inFlight;
    WebAuthenticating *m_authenticator = nullptr;
};
