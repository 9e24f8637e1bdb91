#include "service/AppSession.h"

#include "service/APIClient.h"
#include "service/AuthError.h"
#include "service/AuthService.h"
#include "service/KeychainStore.h"
#include "service/TokenStore.h"
#include "service/URLSessionTransport.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSettings>

#include <utility>

namespace {

bool isCancelledSignIn(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const AuthError &authError) {
        return authError.kind() == AuthError::Kind::Cancelled;
    } catch (...) {
    }
    return false;
}

} // namespace

AppSession::AppSession(const AppConfig &config, std::unique_ptr<WebAuthenticating> browser, QObject *parent)
    : QObject(parent)
{
    m_ownedStore = std::make_unique<KeychainStore>();
    m_ownedTokens = std::make_unique<TokenStore>(m_ownedStore.get());
    m_ownedBrowser = std::move(browser);
    const auto transport = std::make_shared<URLSessionTransport>();
    m_ownedAuth = std::make_unique<AuthService>(config, m_ownedTokens.get(), transport);
    m_ownedAuth->setAuthenticator(m_ownedBrowser.get());
    m_ownedApi = std::make_unique<APIClient>(m_ownedAuth.get(), transport);
    m_api = m_ownedApi.get();
    m_tokensRead = false;
    attach();
}

AppSession::AppSession(APIClient *api, QObject *parent) : QObject(parent), m_api(api)
{
    attach();
}

AppSession::~AppSession()
{
    m_api->setOnSessionExpired({});
    // The request's end runs at once; the new epoch keeps it from touching the session.
    ++m_epoch;
    cancelMeRequest();
}

void AppSession::attach()
{
    const QString stored = QSettings().value(kWorkspaceKey).toString();
    m_api->setWorkspaceID(stored.isEmpty() ? std::nullopt : std::optional<QString>(stored));
    // Until the keychain has answered, a stored sign-in may exist.
    m_state = !m_tokensRead || holdsRefreshToken() ? State::loading : State::signedOut;
    m_signInPersists = m_api->auth()->tokens()->keepsAcrossLaunches();
    QPointer<AppSession> self(this);
    m_api->setOnSessionExpired([self] {
        if (self)
            self->signOutLocally();
    });
}

const AppConfig &AppSession::config() const
{
    return m_api->auth()->config();
}

QCoro::Task<void> AppSession::restore()
{
    QPointer<AppSession> self(this);
    if (!m_tokensRead) {
        TokenStore *tokens = m_api->auth()->tokens();
        co_await tokens->load();
        if (!self)
            co_return;
        m_tokensRead = true;
        updateSignInPersists();
    }
    if (!holdsRefreshToken()) {
        signOutLocally();
        co_return;
    }
    co_await refreshMe();
    if (!self)
        co_return;
    if (m_state == State::loading && holdsRefreshToken())
        setState(State::signedIn);
}

QCoro::Task<AppSession::MeLoad> AppSession::loadMe()
{
    QPointer<AppSession> self(this);
    const quint64 epoch = m_epoch;
    while (true) {
        const quint64 request = ++m_meRequest;
        // The answer to an older request would be dropped: it need not arrive at all.
        cancelMeRequest();
        m_meCancellation = std::make_shared<RequestCancellation>();
        APIClient *api = m_api;
        std::optional<Me> loaded;
        std::exception_ptr failure;
        try {
            loaded = co_await api->me(m_meCancellation);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self || m_epoch != epoch || m_meRequest != request)
            co_return MeLoad::overtaken; // signed out meanwhile, or a newer request answers instead
        if (loaded) {
            setMe(std::move(loaded));
            setState(State::signedIn);
            co_return MeLoad::loaded;
        }
        try {
            std::rethrow_exception(failure);
        } catch (const APIError &error) {
            if (error.kind() == APIError::Kind::SessionExpired) {
                signOutLocally();
                co_return MeLoad::overtaken;
            }
            if (error.kind() == APIError::Kind::Http && error.status() == 403 && m_api->workspaceID()) {
                // The chosen workspace is no longer the user's: forget it and ask without one.
                setWorkspace(std::nullopt);
                continue;
            }
        } catch (...) {
        }
        setErrorMessage(message(failure));
        co_return MeLoad::failed;
    }
}

QCoro::Task<void> AppSession::refreshMe()
{
    co_await loadMe();
}

QCoro::Task<void> AppSession::signIn(QPointer<QObject> origin)
{
    if (m_isSigningIn)
        co_return;
    setSigningIn(true);
    setErrorMessage(std::nullopt);

    QPointer<AppSession> self(this);
    AuthService *auth = m_api->auth();
    std::exception_ptr failure;
    try {
        co_await auth->signIn(origin);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        if (!isCancelledSignIn(failure))
            setErrorMessage(message(failure));
        setSigningIn(false);
        co_return;
    }

    updateSignInPersists();
    setState(State::loading);
    co_await refreshMe();
    if (!self)
        co_return;
    if (m_state == State::loading)
        setState(State::signedIn);
    setSigningIn(false);
}

QCoro::Task<void> AppSession::signOut()
{
    // The tokens are forgotten at once; the service hears of it in the background.
    m_api->auth()->signOut();
    signOutLocally();
    co_return;
}

QCoro::Task<bool> AppSession::ensureSignedIn(QPointer<QObject> origin)
{
    if (m_state != State::signedOut)
        co_return true;
    QPointer<AppSession> self(this);
    co_await signIn(origin);
    co_return self &&m_state != State::signedOut;
}

void AppSession::signOutLocally()
{
    ++m_epoch;
    cancelMeRequest();
    setMe(std::nullopt);
    setState(State::signedOut);
    setWorkspace(std::nullopt);
}

QCoro::Task<void> AppSession::selectWorkspace(QString workspaceId)
{
    if (m_me && m_me->workspace.id == workspaceId)
        co_return;
    QPointer<AppSession> self(this);
    const std::optional<QString> inUse = m_api->workspaceID();
    setWorkspace(workspaceId);
    const MeLoad load = co_await loadMe();
    // Not switched: requests go on where the window shows the user to be.
    if (self && load == MeLoad::failed && m_api->workspaceID() == std::optional<QString>(workspaceId))
        setWorkspace(inUse);
}

bool AppSession::deliverSignInCallback(const QUrl &callback)
{
    WebAuthenticating *browser = m_api->auth()->authenticator();
    return browser && browser->deliverCallback(callback);
}

QString AppSession::message(std::exception_ptr error)
{
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const APIError &apiError) {
            return apiError.description();
        } catch (const AuthError &authError) {
            return authError.description();
        } catch (...) {
        }
    }
    return QCoreApplication::translate("AppSession", "Något gick fel. Försök igen.");
}

void AppSession::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged();
}

void AppSession::setMe(std::optional<Me> me)
{
    if (m_me == me)
        return;
    m_me = std::move(me);
    emit meChanged();
}

void AppSession::setSigningIn(bool signingIn)
{
    if (m_isSigningIn == signingIn)
        return;
    m_isSigningIn = signingIn;
    emit isSigningInChanged();
}

void AppSession::setErrorMessage(std::optional<QString> message)
{
    if (m_errorMessage == message)
        return;
    m_errorMessage = std::move(message);
    emit errorMessageChanged();
}

void AppSession::updateSignInPersists()
{
    const bool persists = m_api->auth()->tokens()->keepsAcrossLaunches();
    if (m_signInPersists == persists)
        return;
    m_signInPersists = persists;
    emit signInPersistsChanged();
}

void AppSession::setWorkspace(std::optional<QString> workspaceId)
{
    QSettings settings;
    if (workspaceId)
        settings.setValue(kWorkspaceKey, *workspaceId);
    else
        settings.remove(kWorkspaceKey);
    m_api->setWorkspaceID(std::move(workspaceId));
}

void AppSession::cancelMeRequest()
{
    if (const RequestCancellationPtr cancellation = std::exchange(m_meCancellation, nullptr))
        cancellation->cancel();
}

bool AppSession::holdsRefreshToken() const
{
    return m_api->auth()->tokens()->refreshToken().has_value();
}
