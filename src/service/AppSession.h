// The account of the running application: it owns the service stack, publishes whether a user is
// signed in, who it is and in which workspace the application works, and runs the account
// operations. Every operation runs on the GUI thread and never throws; failures end in a state
// change or in errorMessage(). A change signal fires only when its value really changes. An
// answer that arrives after a sign-out, or after a newer request for the user, is dropped.
#pragma once

#include "service/AccountWireTypes.h"
#include "service/AppConfig.h"
#include "service/RequestCancellation.h"
#include "service/WebAuthenticating.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>
#include <optional>

class APIClient;
class AuthService;
class KeychainStore;
class TokenStore;

class AppSession : public QObject {
    Q_OBJECT

public:
    enum class State { signedOut, loading, signedIn };

    // The settings entry holding the chosen workspace's id.
    static inline const QString kWorkspaceKey = QStringLiteral("mirvo.workspaceId");

    // Builds the whole stack: keychain store, token store, the given browser sign-in (the
    // desktop's, from the shell), sign-in service and REST client. The keychain answers only
    // later, so the session starts `loading` and restore() settles it.
    AppSession(const AppConfig &config, std::unique_ptr<WebAuthenticating> browser,
               QObject *parent = nullptr);
    // Over a given REST client whose token store has been read; the client, its sign-in service
    // and token store must outlive the session. Starts `loading` when a refresh token is held.
    explicit AppSession(APIClient *api, QObject *parent = nullptr);
    ~AppSession() override;

    State state() const { return m_state; }
    const std::optional<Me> &me() const { return m_me; }
    bool isSigningIn() const { return m_isSigningIn; }
    // The user text of the latest failed account operation; cleared only when a sign-in starts.
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    APIClient *api() const { return m_api; }
    const AppConfig &config() const;
    // False while no keychain can be used: a sign-in then lasts only until the application quits.
    bool signInPersists() const { return m_signInPersists; }

    // At start-up: signs out locally without a refresh token, else loads the user and counts the
    // session as signed in unless it turned out to be expired.
    QCoro::Task<void> restore();
    // Reloads the user; a 403 while a workspace is chosen forgets it and loads once more.
    QCoro::Task<void> refreshMe();
    // The browser sign-in, then the user. A second call while one runs returns at once. `origin`
    // is what asked for it (a widget of the window the sign-in belongs to), so what the browser
    // step shows is anchored there.
    QCoro::Task<void> signIn(QPointer<QObject> origin = {});
    // For actions that need an account: true at once unless signed out; else runs the sign-in and
    // tells whether it ended no longer signed out. Cancelled, failed or already running: false.
    QCoro::Task<bool> ensureSignedIn(QPointer<QObject> origin = {});
    // Tells the service, forgets the tokens, then signs out locally.
    QCoro::Task<void> signOut();
    // Forgets the user and the workspace (memory and settings); the tokens are not touched.
    void signOutLocally();
    // Works in another workspace from now on; the one already active changes nothing. When the
    // user cannot be loaded there, the workspace in use stays (errorMessage tells why).
    QCoro::Task<void> selectWorkspace(QString workspaceId);

    // Hands a callback address of the sign-in scheme to the sign-in that waits for it; false when
    // none waits or the address is not its answer.
    bool deliverSignInCallback(const QUrl &callback);

    // The user text of any error: an API or sign-in error's own text, else
    // "Något gick fel. Försök igen.".
    static QString message(std::exception_ptr error);

signals:
    void stateChanged();
    void meChanged();
    void isSigningInChanged();
    void errorMessageChanged();
    void signInPersistsChanged();

private:
    // How one load of the user ended: the user read, the load failed (errorMessage set), or a
    // newer load or a sign-out took over.
    enum class MeLoad { loaded, failed, overtaken };
    QCoro::Task<MeLoad> loadMe();

    void attach();
    void setState(State state);
    void setMe(std::optional<Me> me);
    void setSigningIn(bool signingIn);
    void setErrorMessage(std::optional<QString> message);
    void updateSignInPersists();
    void setWorkspace(std::optional<QString> workspaceId);
    bool holdsRefreshToken() const;
    void cancelMeRequest();

    // Owned only when built from a configuration; destroyed in reverse order of use.
    std::unique_ptr<KeychainStore> m_ownedStore;
    std::unique_ptr<TokenStore> m_ownedTokens;
    std::unique_ptr<WebAuthenticating> m_ownedBrowser;
    std::unique_ptr<AuthService> m_ownedAuth;
    std::unique_ptr<APIClient> m_ownedApi;

    APIClient *m_api = nullptr;
    bool m_tokensRead = true;
    State m_state = State::signedOut;
    std::optional<Me> m_me;
    bool m_isSigningIn = false;
    std::optional<QString> m_errorMessage;
    bool m_signInPersists = true;
    // Changes with every local sign-out: work begun before it keeps its hands off.
    quint64 m_epoch = 0;
    // Changes with every request for the user: only the newest one's answer counts.
    quint64 m_meRequest = 0;
    // The request for the user in flight; cancelled when a newer one replaces it, at a sign-out
    // and when the session ends.
    RequestCancellationPtr m_meCancellation;
};
