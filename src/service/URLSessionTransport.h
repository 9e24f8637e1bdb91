// The HTTP transport over QNetworkAccessManager. Redirects are followed only within the request's
// own origin (so the bearer token and workspace header never reach another host), only http and
// https addresses are sent, and an answer larger than the request's cap is refused. It adds nothing
// of its own: no cookies are kept or sent (the manager's cookie jar is replaced by an empty one).
// A request gives up when no data has moved for its time-out, measured on the transport's clock.
// The manager is shared with every request in flight, so a request outlives a transport that is
// dropped early.
#pragma once

#include "service/HTTPTransport.h"

#include "service/APIError.h"
#include "service/Clock.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>

#include <memory>
#include <optional>

class QNetworkReply;

class URLSessionTransport : public HTTPTransport {
public:
    explicit URLSessionTransport(Clock &clock = Clock::system());
    explicit URLSessionTransport(std::shared_ptr<QNetworkAccessManager> manager,
                                 Clock &clock = Clock::system());

    QCoro::Task<HTTPResponse> send(HTTPRequest request) override;

    // The manager the requests go through; other requests to the service share it and its rules.
    const std::shared_ptr<QNetworkAccessManager> &manager() const { return m_manager; }

    // The network request of `request` under the rules of every request to the service: redirects
    // followed only within its origin, its time-out as Qt's idle time-out, its headers. Throws
    // APIError::transport for an address that is not http or https, and TaskCancelled when the
    // request is cancelled already.
    static QNetworkRequest networkRequest(const HTTPRequest &request);

    // How a finished reply failed below its HTTP answer, as send() reports it: APIError::offline when
    // the system reports no network or the service's host cannot be resolved;
    // APIError::connectionLost when the connection dropped after the request went out (the service
    // may have applied it); APIError::transport for a time-out, a refused connection or redirect,
    // any other connection failure, an answer that is not HTTP or a success whose body did not
    // arrive whole; each with the answer's status when its head had arrived. Nothing when the
    // reply carries an HTTP answer otherwise, whatever its status. A reply the caller aborted is
    // the caller's to report.
    static std::optional<APIError> failureOf(const QNetworkReply &reply);
    // Whether a reply that finished without error brought less body than its head declared: the
    // connection dropped, though Qt, depending on when it saw the drop, may not say so. Unpacked
    // answers are not counted (their length is the packed one), nor heads that carry no body.
    static bool isCutShort(const QNetworkReply &reply, qint64 received);

private:
    // networkRequest() without Qt's own time-out: send() keeps the time on its clock.
    static QNetworkRequest preparedRequest(const HTTPRequest &request);

    std::shared_ptr<QNetworkAccessManager> m_manager;
    Clock *m_clock;
};
