// The one seam through which a prepared HTTP request leaves the application. send() returns any
// HTTP answer whatever its status; it throws APIError::offline when the network is gone,
// TaskCancelled when the request was cancelled, and APIError::transport for every other failure;
// both keep the status of an answer whose body did not arrive whole.
#pragma once

#include "service/RequestCancellation.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>

using HTTPHeaders = QList<QPair<QByteArray, QByteArray>>;

// Header names compare without regard to case.
std::optional<QByteArray> headerValue(const HTTPHeaders &headers, const QByteArray &name);

struct HTTPRequest {
    // Answers read into memory are bounded; API answers stay far below this.
    static constexpr qint64 kDefaultMaxResponseBytes = 64 * 1024 * 1024;

    QByteArray method = "GET";
    QUrl url;
    HTTPHeaders headers;
    std::optional<QByteArray> body;
    // Gives up when no data moves for this long; a time-out is a transport failure, not a cancellation.
    std::chrono::milliseconds timeout{60000};
    qint64 maxResponseBytes = kDefaultMaxResponseBytes;
    RequestCancellationPtr cancellation;

    // Replaces a header of the same name (any case) or adds it.
    void setHeader(const QByteArray &name, const QByteArray &value);
    std::optional<QByteArray> header(const QByteArray &name) const { return headerValue(headers, name); }
};

struct HTTPResponse {
    int status = 0;
    HTTPHeaders headers;
    QByteArray body;

    bool isSuccess() const { return status >= 200 && status <= 299; }
    std::optional<QByteArray> header(const QByteArray &name) const { return headerValue(headers, name); }
};

class HTTPTransport {
public:
    virtual ~HTTPTransport() = default;
    virtual QCoro::Task<HTTPResponse> send(HTTPRequest request) = 0;
};
