// The assistant's stream transport over QNetworkAccessManager, under the rules of the service's
// other requests: the manager of URLSessionTransport (so no cookies), redirects followed only
// within the request's origin (the bearer token never reaches another host), http and https
// addresses only, failures mapped as URLSessionTransport maps them, and the request's timeout as
// an idle timeout: the answer may stream for as long as bytes keep coming.
#pragma once

#include "assistant/UboStreamTransport.h"

#include <QNetworkAccessManager>

class URLSessionUboStreamTransport : public UboStreamTransport {
public:
    explicit URLSessionUboStreamTransport(std::shared_ptr<QNetworkAccessManager> manager);

    QCoro::Task<std::unique_ptr<UboBodyStream>> lines(HTTPRequest request) override;

private:
    std::shared_ptr<QNetworkAccessManager> m_manager;
};
