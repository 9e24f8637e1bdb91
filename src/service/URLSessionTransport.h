// The HTTP transport over QNetworkAccessManager. Redirects are followed only within the request's
// own origin (so the bearer token and workspace header never reach another host), only http and
// https addresses are sent, and an answer larger than the request's cap is refused. It adds nothing
// of its own: no cookies are kept or sent (the manager's cookie jar is replaced by an empty one).
// The manager is shared with every request in flight, so a request outlives a transport that is
// dropped early.
#pragma once

#include "service/HTTPTransport.h"

#include <QNetworkAccessManager>

#include <memory>

class URLSessionTransport : public HTTPTransport {
public:
    URLSessionTransport();
    explicit URLSessionTransport(std::shared_ptr<QNetworkAccessManager> manager);

    QCoro::Task<HTTPResponse> send(HTTPRequest request) override;

private:
    std::shared_ptr<QNetworkAccessManager> m_manager;
};
