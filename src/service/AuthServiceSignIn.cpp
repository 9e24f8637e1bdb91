// Browser sign-in of the sign-in service: PKCE, the login address, the callback and the exchange.
#include "service/AuthService.h"

#include "service/APIError.h"
#include "service/AuthError.h"
#include "service/JSONBuilder.h"
#include "service/JSONCoding.h"
#include "service/PKCE.h"
#include "service/ServiceURL.h"
#include "service/TaskCancelled.h"

#include <QPointer>
#include <QUrlQuery>

namespace {

// The service knows its desktop client under this platform value and may refuse others; it names
// the client, not the operating system it runs on.
const QString kPlatform = QStringLiteral("macos");

// The first item of that name wins and later duplicates are ignored. An item present with an empty
// value gives an empty string, not nullopt.
std::optional<QString> firstItem(const QList<QPair<QString, QString>> &items, const QString &name)
{
    for (const auto &[key, value] : items) {
        if (key == name)
            return value;
    }
    return std::nullopt;
}

} // namespace

QCoro::Task<void> AuthService::signIn(QPointer<QObject> origin)
{
    // Both random strings are made anew for this call. The login page sees only the challenge; the
    // verifier stays in this coroutine until exchange() sends it, which ties the code to this
    // sign-in.
    const PKCE::Pair pkce = PKCE::challenge(PKCE::randomURLSafeString(32));
    const QString state = PKCE::randomURLSafeString(32);
    const QUrl login = loginURL(m_config.baseURL, pkce.challenge, state);

    WebAuthenticating *authenticator = m_authenticator;
    if (!authenticator)
        throw AuthError::cancelled();
    QPointer<AuthService> self(this);
    const QUrl callback = co_await authenticator->authenticate(login, kCallbackScheme, origin);
    // Static and fed from locals only, so it may run before the check that the service still
    // exists.
    const QString code = parseCallback(callback, state);
    if (!self)
        throw TaskCancelled();
    co_await exchange(code, pkce.verifier);
}

QUrl AuthService::loginURL(const QUrl &baseURL, const QString &challenge, const QString &state)
{
    QUrl url = serviceURL(baseURL, "mobile/login");
    QUrlQuery query;
    query.setQueryItems({{QStringLiteral("code_challenge"), challenge},
                         {QStringLiteral("code_challenge_method"), QStringLiteral("S256")},
                         {QStringLiteral("state"), state}});
    // Replaces any query the address already had, which keeps the items to exactly these three.
    url.setQuery(query);
    return url;
}

QString AuthService::parseCallback(const QUrl &callback, const QString &expectedState)
{
    // An invalid address yields no items and so ends as stateMismatch. Values are percent-decoded:
    // "code=a%2Bb" gives "a+b".
    const auto items = callback.isValid() ? QUrlQuery(callback).queryItems(QUrl::FullyDecoded)
                                          : QList<QPair<QString, QString>>();
    const std::optional<QString> state = firstItem(items, QStringLiteral("state"));
    // Tested before the code, so an answer to another sign-in is refused whatever else it carries.
    if (!state || *state != expectedState)
        throw AuthError::stateMismatch();
    const std::optional<QString> code = firstItem(items, QStringLiteral("code"));
    // With the right state, "code=&code=x" still throws missingCode, because the first code is the
    // empty one.
    if (!code || code->isEmpty())
        throw AuthError::missingCode();
    return *code;
}

QCoro::Task<void> AuthService::exchange(QString code, QString verifier)
{
    // Members are used again after both awaits (the configuration and postJSON(), then the token
    // store), hence a check after each.
    QPointer<AuthService> self(this);
    const QString deviceId = co_await deviceID();
    if (!self)
        throw TaskCancelled();
    const HTTPResponse response = co_await postJSON(
        QStringLiteral("auth/exchange"), JSONBuilder()
                                             .set(QStringLiteral("code"), code)
                                             .set(QStringLiteral("codeVerifier"), verifier)
                                             .set(QStringLiteral("deviceId"), deviceId)
                                             .set(QStringLiteral("deviceName"), m_config.deviceName)
                                             .set(QStringLiteral("platform"), kPlatform)
                                             .set(QStringLiteral("appVersion"), m_config.appVersion)
                                             .json());
    if (!self)
        throw TaskCancelled();
    if (!response.isSuccess())
        throw APIError::http(response.status, APIErrorBody::decode(response.body));
    // tokensOf() runs before save() is entered, so a 2xx answer without tokens throws while the
    // store is still untouched.
    co_await m_tokens->save(tokensOf(response));
}
