#include "service/URLSessionTransport.h"

#include "service/APIError.h"
#include "service/TaskCancelled.h"

#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkInformation>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <qcoro/qcorosignal.h>

namespace {

struct ReplyDeleter {
    // Deleted later: the reply may still be inside its own finished() signal.
    void operator()(QNetworkReply *reply) const { reply->deleteLater(); }
};

struct Abort {
    bool cancelled = false;
    bool tooLarge = false;
    bool timedOut = false;
};

// Keeps nothing and gives nothing: a cookie the service sets never rides along with a later
// request, a token request or a request after sign-out (redirects included, which Qt fills from
// the jar whatever the request asks).
class NoCookieJar : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

bool systemReportsNoNetwork()
{
    // Consulted only when the reachability feature has loaded a backend; none means reachable.
    const QNetworkInformation *information = QNetworkInformation::instance();
    return information && information->reachability() == QNetworkInformation::Reachability::Disconnected;
}

// No route to the service: the system has no network, or the service's name cannot be resolved.
bool isNoNetwork(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
    case QNetworkReply::HostNotFoundError:
        return true;
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::UnknownNetworkError:
        return systemReportsNoNetwork();
    default:
        return false;
    }
}

bool isNetworkLayerError(QNetworkReply::NetworkError error)
{
    // Connection and proxy failures: below the HTTP answer, so any status attribute is meaningless.
    return error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
}

// The status of the answer when its head arrived, else 0.
int answerStatusOf(const QNetworkReply &reply)
{
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() ? status.toInt() : 0;
}

} // namespace

std::optional<APIError> URLSessionTransport::failureOf(const QNetworkReply &reply)
{
    const QNetworkReply::NetworkError error = reply.error();
    if (isNoNetwork(error))
        return APIError::offline(answerStatusOf(reply));
    if (error == QNetworkReply::RemoteHostClosedError)
        return APIError::connectionLost(answerStatusOf(reply));
    if (error == QNetworkReply::OperationCanceledError)
        // Nobody else aborts our replies: this is the transfer time-out firing.
        return APIError::transport(QStringLiteral("The request timed out."), answerStatusOf(reply));
    if (error == QNetworkReply::InsecureRedirectError || error == QNetworkReply::TooManyRedirectsError ||
        isNetworkLayerError(error))
        return APIError::transport(reply.errorString(), answerStatusOf(reply));
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return APIError::transport(error == QNetworkReply::NoError ? QStringLiteral("Not an HTTP response")
                                                                   : reply.errorString());
    // A success whose body did not arrive whole (one that could not be unpacked, say: Qt refuses
    // to unpack far beyond the cap): what came is no answer to read. Other statuses carry their
    // own error, which the client makes of the status.
    if (error != QNetworkReply::NoError && status.toInt() >= 200 && status.toInt() < 300)
        return APIError::transport(reply.errorString(), status.toInt());
    return std::nullopt;
}

bool URLSessionTransport::isCutShort(const QNetworkReply &reply, qint64 received)
{
    // A 204 or 304 head may declare the length of a body it never carries.
    const int status = answerStatusOf(reply);
    if (status == 204 || status == 304)
        return false;
    const QVariant declared = reply.header(QNetworkRequest::ContentLengthHeader);
    const QByteArray encoding = reply.rawHeader("Content-Encoding").trimmed().toLower();
    return declared.isValid() && (encoding.isEmpty() || encoding == "identity") &&
           received < declared.toLongLong();
}

QNetworkRequest URLSessionTransport::networkRequest(const HTTPRequest &request)
{
    QNetworkRequest prepared = preparedRequest(request);
    prepared.setTransferTimeout(static_cast<int>(request.timeout.count()));
    return prepared;
}

QNetworkRequest URLSessionTransport::preparedRequest(const HTTPRequest &request)
{
    const QString scheme = request.url.scheme().toLower();
    if (!request.url.isValid() || request.url.host().isEmpty() ||
        (scheme != QStringLiteral("http") && scheme != QStringLiteral("https")))
        throw APIError::transport(QStringLiteral("Not an HTTP response"));
    if (request.cancellation && request.cancellation->isCancelled())
        throw TaskCancelled();

    QNetworkRequest prepared(request.url);
    prepared.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                          QNetworkRequest::SameOriginRedirectPolicy);
    for (const auto &[name, value] : request.headers)
        prepared.setRawHeader(name, value);
    return prepared;
}

URLSessionTransport::URLSessionTransport(Clock &clock)
    : URLSessionTransport(std::make_shared<QNetworkAccessManager>(), clock)
{
}

URLSessionTransport::URLSessionTransport(std::shared_ptr<QNetworkAccessManager> manager, Clock &clock)
    : m_manager(std::move(manager)), m_clock(&clock)
{
    m_manager->setCookieJar(new NoCookieJar(m_manager.get()));
}

QCoro::Task<HTTPResponse> URLSessionTransport::send(HTTPRequest request)
{
    // Nothing of `this` is used after the first suspension: the frame keeps the manager alive.
    std::shared_ptr<QNetworkAccessManager> manager = m_manager;
    Clock &clock = *m_clock;

    const QNetworkRequest prepared = preparedRequest(request);

    // Methods that carry a body announce an empty one with "Content-Length: 0", as HTTP asks;
    // without it some servers wait for a body that never comes.
    const bool carriesBody =
        request.body || request.method == "POST" || request.method == "PUT" || request.method == "PATCH";
    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(
        carriesBody
            ? manager->sendCustomRequest(prepared, request.method, request.body.value_or(QByteArray()))
            : manager->sendCustomRequest(prepared, request.method));
    QNetworkReply *raw = reply.get();

    auto abort = std::make_shared<Abort>();
    const qint64 cap = request.maxResponseBytes;
    QObject::connect(raw, &QNetworkReply::metaDataChanged, raw, [raw, abort, cap]() {
        const QVariant length = raw->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > cap) {
            abort->tooLarge = true;
            raw->abort();
        }
    });
    QObject::connect(raw, &QNetworkReply::readyRead, raw, [raw, abort, cap]() {
        if (raw->bytesAvailable() > cap) {
            abort->tooLarge = true;
            raw->abort();
        }
    });
    if (request.cancellation) {
        QObject::connect(request.cancellation.get(), &RequestCancellation::cancelled, raw, [raw, abort]() {
            abort->cancelled = true;
            raw->abort();
        });
    }
    // The time-out counts from the last moment data moved, either way.
    const auto idle = std::make_shared<std::unique_ptr<Clock::Alarm>>();
    if (request.timeout > std::chrono::milliseconds(0)) {
        *idle = clock.alarm(request.timeout, [raw, abort]() {
            abort->timedOut = true;
            raw->abort();
        });
        const auto moved = [idle]() {
            if (*idle)
                (*idle)->restart();
        };
        QObject::connect(raw, &QNetworkReply::uploadProgress, raw, moved);
        QObject::connect(raw, &QNetworkReply::downloadProgress, raw, moved);
        QObject::connect(raw, &QNetworkReply::metaDataChanged, raw, moved);
    }

    // Resumed from the event loop, never inside a call into the reply: abort() emits finished()
    // before it returns, and what runs on from here may end the last hold on the manager, which
    // deletes the reply with it.
    if (!raw->isFinished())
        co_await qCoro(raw, &QNetworkReply::finished);
    idle->reset();

    if (abort->cancelled)
        throw TaskCancelled();
    if (abort->timedOut)
        throw APIError::transport(QStringLiteral("The request timed out."), answerStatusOf(*raw));
    if (abort->tooLarge)
        throw APIError::transport(QStringLiteral("The answer is larger than ") + QString::number(cap) +
                                      QStringLiteral(" bytes."),
                                  answerStatusOf(*raw));
    if (const std::optional<APIError> failure = failureOf(*raw))
        throw *failure;
    HTTPResponse response;
    response.status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    response.headers = raw->rawHeaderPairs();
    response.body = raw->readAll();
    if (request.method != "HEAD" && isCutShort(*raw, response.body.size()))
        throw APIError::connectionLost(response.status);
    co_return response;
}
