// A stand-in for the service on 127.0.0.1 for tests: it records every request and answers from
// scripted responses (one-off answers first, in order, then standing answers), then from its
// fallback when one is set (a stateful service builds on that), else 404.
// It runs its HTTP server on a thread of its own, on a free port, until stop() or destruction;
// it serves up to 16 connections at a time (a kept-alive connection holds one until it closes).
// A streamed answer sends its head at once and then each piece of its body only when the test
// releases it through its FakeStream, so what the client has received is the test's choice.
#pragma once

#include "support/WaitLimit.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace testsupport {

// The body of one streamed answer, released piece by piece by the test. Each piece goes out as one
// chunk of a chunked body as soon as it is released; finish() ends the body, drop() closes the
// connection in its middle. Safe to use from the test while the server sends.
class FakeStream {
public:
    FakeStream();
    ~FakeStream();
    FakeStream(const FakeStream &) = delete;
    FakeStream &operator=(const FakeStream &) = delete;

    void send(const QByteArray &bytes);
    // One server-sent event line: "data: " + payload + "\n".
    void sendEvent(const QByteArray &payload) { send("data: " + payload + "\n"); }
    void finish();
    // Ends an event stream as the service does: its "[DONE]" line, then the end of the body.
    void finishReply();
    void drop();

    // Whether a client has reached this answer (its head is on the way).
    bool opened() const;
    // Whether the client went away before the body ended (the server noticed while sending or waiting).
    bool clientGone() const;
    // The bytes of the body written to the client so far.
    qint64 bytesSent() const;
    // Runs the Qt event loop until every released piece has been written, or the time is up.
    bool waitUntilSent(std::chrono::milliseconds timeout = kWaitLimit) const;
    // Runs the Qt event loop until the client has gone, or the time is up.
    bool waitUntilClientGone(std::chrono::milliseconds timeout = kWaitLimit) const;

private:
    friend class FakeService;
    struct State;
    std::shared_ptr<State> m_state;
};

struct RecordedRequest {
    QString method;
    QString target; // path and query exactly as sent, still percent-encoded
    QString path;   // the target without its query
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // Header names compare without regard to case.
    std::optional<QByteArray> header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const { return header(name).has_value(); }
};

struct FakeResponse {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    QList<QPair<QByteArray, QByteArray>> headers;
    std::chrono::milliseconds delay{0};
    // Sends the status line and headers, then closes the connection in the middle of the body.
    bool dropConnection = false;
    // The body comes from this stream, as the test releases it (`body` is not used).
    std::shared_ptr<FakeStream> stream;

    static FakeResponse json(int status, const QByteArray &body)
    {
        FakeResponse response;
        response.status = status;
        response.body = body;
        return response;
    }
    static FakeResponse empty(int status)
    {
        FakeResponse response = json(status, {});
        response.contentType.clear();
        return response;
    }
    static FakeResponse dropped()
    {
        FakeResponse response;
        response.dropConnection = true;
        return response;
    }
    static FakeResponse redirect(int status, const QUrl &location)
    {
        FakeResponse response = empty(status);
        response.headers.append({"Location", location.toEncoded()});
        // Qt 6.4 may end the followed request with an unknown error, its whole body read, when it
        // went over the redirect's own kept-alive connection.
        response.headers.append({QByteArray("Connection"), QByteArray("close")});
        return response;
    }
    // A "text/event-stream" answer whose body the test releases through `body`.
    static FakeResponse streamed(std::shared_ptr<FakeStream> body, int status = 200)
    {
        FakeResponse response;
        response.status = status;
        response.contentType = "text/event-stream";
        response.stream = std::move(body);
        return response;
    }
    FakeResponse &after(std::chrono::milliseconds wait)
    {
        delay = wait;
        return *this;
    }
};

class FakeService {
public:
    FakeService();
    ~FakeService();
    FakeService(const FakeService &) = delete;
    FakeService &operator=(const FakeService &) = delete;

    // http://127.0.0.1:<port>, no path and no trailing "/".
    QUrl baseURL() const;
    int port() const;

    // `path` is matched against the request's path without its query, e.g. "/api/mobile/v1/me".
    void on(const QString &method, const QString &path, FakeResponse response);
    void once(const QString &method, const QString &path, FakeResponse response);
    // Answers every request that has no scripted answer (instead of 404). It runs on the server's
    // threads, several at once, and may block; none restores the 404.
    void setFallback(std::function<FakeResponse(const RecordedRequest &)> fallback);

    void unauthorizedOnce(const QString &method, const QString &path)
    {
        once(method, path, FakeResponse::empty(401));
    }

    QList<RecordedRequest> requests() const;
    QList<RecordedRequest> requests(const QString &method, const QString &path) const;
    int count(const QString &method, const QString &path) const { return int(requests(method, path).size()); }
    void clearRequests();

    // Runs the Qt event loop until `n` requests have arrived in all, or the time is up.
    bool waitForRequests(int n, std::chrono::milliseconds timeout = kWaitLimit) const;

    // Stops the server and waits for its thread; answers still being delayed end at once.
    void stop();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace testsupport
