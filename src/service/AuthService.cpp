/*
 * Renews the access token, keeps the device id and ends sessions, all as JSON POSTs over a shared
 * transport. Callers of refreshAccessToken() meet at one flight object, which a detached task
 * fills with the token or the error of refresh(). The service or its session may go away at any
 * co_await, so a coroutine that still needs members afterwards checks a QPointer, and refresh()
 * also compares the token store's generation.
 */
#include "service/AuthService.h"

#include "service/APIError.h"
#include "service/APIURL.h"
#include "service/AuthError.h"
#include "service/JSONBuilder.h"
#include "service/JSONCoding.h"
#include "service/ServiceAnswer.h"
#include "service/TaskCancelled.h"
#include "tasks/StartTask.h"

#include <QPointer>
#include <QUuid>

#include <qcoro/qcorosignal.h>

// The outcome of one refresh, shared by everybody who waits for it.
class AuthService::RefreshFlight : public QObject {
    Q_OBJECT
public:
    bool isDone() const { return m_done; }
    // The outcome must be stored before the signal: waiters resume from done() and read result()
    // straight away.
    void finish(std::optional<QString> token, std::exception_ptr error)
    {
        m_token = std::move(token);
        m_error = std::move(error);
        m_done = true;
        emit done();
    }
    // Valid only after finish(). Each waiter calls it for itself, so one failed refresh throws the
    // same error in all of them.
    QString result() const
    {
        if (m_error)
            std::rethrow_exception(m_error);
        return *m_token;
    }

signals:
    void done();

private:
    bool m_done = false;
    std::optional<QString> m_token;
    std::exception_ptr m_error;
};

namespace {

HTTPRequest jsonPost(const QUrl &baseURL, const QString &path, const QJsonObject &body)
{
    HTTPRequest request;
    request.method = "POST";
    request.url = apiURL(baseURL, path);
    request.setHeader("Content-Type", "application/json");
    request.body = ServiceJSON::encode(body);
    request.timeout = kServiceRequestTimeout;
    return request;
}

// A free coroutine with parameters by value: it runs detached, so it owns the URL, the token and a
// share of the transport and survives the service.
QCoro::Task<> sendLogout(QUrl baseURL, std::shared_ptr<HTTPTransport> transport, QString refreshToken)
{
    try {
        const HTTPRequest request =
            jsonPost(baseURL, QStringLiteral("auth/logout"),
                     JSONBuilder().set(QStringLiteral("refreshToken"), refreshToken).json());
        co_await transport->send(request);
    } catch (...) {
        // Sign-out never depends on the service hearing about it.
    }
}

} // namespace

AuthService::AuthService(AppConfig config, TokenStore *tokens, std::shared_ptr<HTTPTransport> transport,
                         QObject *parent)
    : QObject(parent), m_config(std::move(config)), m_tokens(tokens), m_transport(std::move(transport))
{
}

AuthService::~AuthService() = default;

QCoro::Task<HTTPResponse> AuthService::postJSON(QString path, QJsonObject body)
{
    const HTTPRequest request = jsonPost(m_config.baseURL, path, body);
    const std::shared_ptr<HTTPTransport> transport = m_transport;
    co_return co_await transport->send(request);
}

QCoro::Task<QString> AuthService::deviceID()
{
    // Fetched before the first co_await; from there on the coroutine no longer touches the
    // service.
    SecureStore *store = m_tokens->store();
    // Only the write below is shielded. An error while reading goes to the caller, as taking it
    // for a missing id would replace the stored one.
    const std::optional<QString> stored = co_await store->read(TokenStore::kDeviceIdItem);
    if (stored)
        co_return *stored;
    const QString made = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    try {
        co_await store->write(made, TokenStore::kDeviceIdItem);
    } catch (...) {
        // Still used for this one request; the next one makes another.
    }
    co_return made;
}

QCoro::Task<QString> AuthService::refresh()
{
    QPointer<AuthService> self(this);
    const std::optional<QString> refreshToken = m_tokens->refreshToken();
    if (!refreshToken)
        throw AuthError::refreshRejected();
    // Taken together with the refresh token, before anything is awaited, so that any later change
    // shows the token belongs to an ended session.
    const quint64 generation = m_tokens->generation();

    const QString deviceId = co_await deviceID();
    if (!self || m_tokens->generation() != generation)
        throw TaskCancelled();
    const HTTPResponse response = co_await postJSON(QStringLiteral("auth/refresh"),
                                                    JSONBuilder()
                                                        .set(QStringLiteral("refreshToken"), *refreshToken)
                                                        .set(QStringLiteral("deviceId"), deviceId)
                                                        .json());
    if (!self)
        throw TaskCancelled();

    if (m_tokens->generation() != generation) {
        // Signed out while the answer was on its way: keep nothing, and let the service drop the
        // refresh token it has just issued.
        if (response.isSuccess()) {
            try {
                announceLogout(AuthTokens::fromJSON(ServiceJSON::decode(response.body)).refreshToken);
            } catch (const DecodingError &) {
            }
        }
        throw TaskCancelled();
    }
    // Must come after the generation check, otherwise a 401 for the old token would clear whatever
    // the store holds by now. Other failures, such as a 500, keep the tokens, so a later refresh
    // can try again.
    if (response.status == 401 || response.status == 403) {
        m_tokens->clear();
        throw AuthError::refreshRejected();
    }
    if (!response.isSuccess())
        throw APIError::http(response.status, APIErrorBody::decode(response.body));

    const AuthTokens tokens = tokensOf(response);
    co_await m_tokens->save(tokens);
    co_return tokens.accessToken;
}

QCoro::Task<QString> AuthService::refreshAccessToken()
{
    std::shared_ptr<RefreshFlight> flight = m_inFlight;
    if (!flight) {
        flight = std::make_shared<RefreshFlight>();
        // Set before the task starts, because runRefresh() may finish inside startTask() and must
        // find its own flight here to remove it.
        m_inFlight = flight;
        startTask(runRefresh(flight)); // runs on its own; a waiter that goes away does not stop it
    }
    // Without a refresh token the flight is already done at this point; waiting for a signal that
    // has fired would never end. The local pointer keeps the flight alive, since runRefresh()
    // drops m_inFlight before finishing.
    if (!flight->isDone())
        co_await qCoro(flight.get(), &RefreshFlight::done);
    co_return flight->result();
}

QCoro::Task<> AuthService::runRefresh(std::shared_ptr<RefreshFlight> flight)
{
    QPointer<AuthService> self(this);
    std::optional<QString> token;
    std::exception_ptr error;
    try {
        token = co_await refresh();
    } catch (...) {
        error = std::current_exception();
    }
    // Cleared before finish(), so a waiter that resumes and asks again starts a new refresh
    // instead of joining the finished one.
    if (self && m_inFlight == flight)
        m_inFlight.reset();
    flight->finish(std::move(token), std::move(error));
}

AuthTokens AuthService::tokensOf(const HTTPResponse &answer)
{
    return ServiceAnswer::decode(answer.body,
                                 [](const QJsonValue &json) { return AuthTokens::fromJSON(json); });
}

void AuthService::signOut()
{
    // Read before clear(), which would leave nothing to announce.
    const std::optional<QString> refreshToken = m_tokens->refreshToken();
    m_tokens->clear();
    if (refreshToken)
        announceLogout(*refreshToken);
}

void AuthService::announceLogout(const QString &refreshToken)
{
    startTask(sendLogout(m_config.baseURL, m_transport, refreshToken));
}

#include "AuthService.moc"
