#include "service/URLSessionTransport.h"
#include "service/APIError.h"
#include "service/TaskCancelled.h"

#include "support/AwaitTask.h"
#include "support/FakeService.h"
#include "support/StartedTask.h"

#include "support/TestEnvironment.h"
#include "support/service/FakeDocumentService.h"
#include "support/service/ManualClock.h"

#include <QCoreApplication>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

using namespace std::chrono_literals;
using testsupport::FakeResponse;
using testsupport::FakeService;

namespace {

HTTPRequest get(const QUrl &url)
{
    HTTPRequest request;
    request.url = url;
    return request;
}

QUrl at(const FakeService &service, const QString &path)
{
    QUrl url = service.baseURL();
    url.setPath(path);
    return url;
}

// A manager that tells the test which replies it made, without holding them.
class ReplyWatchingManager : public QNetworkAccessManager {
public:
    explicit ReplyWatchingManager(std::function<void(QNetworkReply *)> made) : m_made(std::move(made)) {}

protected:
    QNetworkReply *createRequest(Operation operation, const QNetworkRequest &request,
                                 QIODevice *outgoingData) override
    {
        QNetworkReply *reply = QNetworkAccessManager::createRequest(operation, request, outgoingData);
        m_made(reply);
        return reply;
    }

private:
    std::function<void(QNetworkReply *)> m_made;
};

// A one-off caller: its transport, the only holder of the manager, ends with its request.
QCoro::Task<HTTPResponse> sendThroughOwnTransport(HTTPRequest request,
                                                  std::function<void(QNetworkReply *)> made)
{
    URLSessionTransport transport(std::make_shared<ReplyWatchingManager>(std::move(made)));
    co_return co_await transport.send(std::move(request));
}

// A reply that ends without an error, with the head and body given: as Qt may end one whose
// connection dropped, when it sees the drop only after the body it got.
class CannedReply : public QNetworkReply {
public:
    CannedReply(const QNetworkRequest &request, int status,
                const QList<std::pair<QByteArray, QByteArray>> &headers, QByteArray body, QObject *parent)
        : QNetworkReply(parent), m_body(std::move(body))
    {
        setRequest(request);
        setUrl(request.url());
        setAttribute(QNetworkRequest::HttpStatusCodeAttribute, status);
        for (const auto &[name, value] : headers)
            setRawHeader(name, value);
        open(QIODevice::ReadOnly);
        QTimer::singleShot(0, this, [this] {
            emit metaDataChanged();
            emit readyRead();
            setFinished(true);
            emit finished();
        });
    }
    void abort() override {}
    qint64 bytesAvailable() const override { return m_body.size() - m_read + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *data, qint64 most) override
    {
        const qint64 count = std::min(most, m_body.size() - m_read);
        std::copy_n(m_body.constData() + m_read, count, data);
        m_read += count;
        return count;
    }

private:
    QByteArray m_body;
    qint64 m_read = 0;
};

class CannedManager : public QNetworkAccessManager {
public:
    CannedManager(int status, QList<std::pair<QByteArray, QByteArray>> headers, QByteArray body)
        : m_status(status), m_headers(std::move(headers)), m_body(std::move(body))
    {
    }

protected:
    QNetworkReply *createRequest(Operation, const QNetworkRequest &request, QIODevice *) override
    {
        return new CannedReply(request, m_status, m_headers, m_body, this);
    }

private:
    int m_status;
    QList<std::pair<QByteArray, QByteArray>> m_headers;
    QByteArray m_body;
};

} // namespace

TEST(URLSessionTransport, ReturnsEveryHTTPStatusWithItsBody)
{
    FakeService service;
    service.on(QStringLiteral("GET"), QStringLiteral("/ok"), FakeResponse::json(200, R"({"a":1})"));
    service.on(QStringLiteral("GET"), QStringLiteral("/unauthorized"),
               FakeResponse::json(401, R"({"message":"no"})"));
    service.on(QStringLiteral("GET"), QStringLiteral("/broken"),
               FakeResponse::json(500, "<html>oops</html>"));
    URLSessionTransport transport;
    struct Case {
        const char *path;
        int status;
        QByteArray body;
    };
    for (const Case &c : {Case{"/ok", 200, R"({"a":1})"}, Case{"/unauthorized", 401, R"({"message":"no"})"},
                          Case{"/broken", 500, "<html>oops</html>"}, Case{"/unknown", 404, ""}}) {
        SCOPED_TRACE(c.path);
        const HTTPResponse response =
            testsupport::await(transport.send(get(at(service, QString::fromLatin1(c.path)))));
        EXPECT_EQ(response.status, c.status);
        EXPECT_EQ(response.body, c.body);
    }
}

TEST(URLSessionTransport, SendsMethodHeadersAndBodyAsGiven)
{
    FakeService service;
    URLSessionTransport transport;
    HTTPRequest request = get(at(service, QStringLiteral("/echo")));
    request.method = "PATCH";
    request.body = QByteArray(R"({"x":1})");
    request.setHeader("Content-Type", "application/json");
    request.setHeader("X-Custom", "one");
    request.setHeader("x-custom", "two");
    testsupport::await(transport.send(request));
    const auto recorded = service.requests();
    ASSERT_EQ(recorded.size(), 1);
    EXPECT_EQ(recorded[0].method, QStringLiteral("PATCH"));
    EXPECT_EQ(recorded[0].body, QByteArray(R"({"x":1})"));
    EXPECT_EQ(recorded[0].header("content-type"), QByteArray("application/json"));
    EXPECT_EQ(recorded[0].header("X-CUSTOM"), QByteArray("two"));
    EXPECT_FALSE(recorded[0].hasHeader("Authorization"));
}

// The answer's head had come: its status stays with the error, so a success cut short is told
// from a request that was never answered. Still of the kind a write repeats under its key, but
// the network is there: the text says the answer was lost, not that the machine is offline.
TEST(URLSessionTransport, DroppedConnectionIsOfflineAndKeepsTheStatusThatCame)
{
    FakeService service;
    service.on(QStringLiteral("GET"), QStringLiteral("/drop"), FakeResponse::dropped());
    URLSessionTransport transport;
    const auto error =
        testsupport::awaitError<APIError>(transport.send(get(at(service, QStringLiteral("/drop")))));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), APIError::Kind::Offline);
    EXPECT_TRUE(error->isConnectionLost());
    EXPECT_EQ(error->status(), 200);
    EXPECT_EQ(error->description(), QStringLiteral("Svaret från mirvo gick inte att läsa."));
}

// A body shorter than its head declared is a dropped connection, whether or not Qt said so; an
// unpacked body, a head without a body and a whole body are answers.
TEST(URLSessionTransport, ABodyShorterThanItsHeadDeclaredIsADroppedConnection)
{
    struct Case {
        const char *name;
        QByteArray method;
        int status;
        QList<std::pair<QByteArray, QByteArray>> headers;
        QByteArray body;
        bool dropped;
    };
    const QByteArray part = R"({"partial":)";
    const Case cases[] = {
        {"cut short", "GET", 200, {{"Content-Length", "1000"}}, part, true},
        {"cut short, a write", "POST", 201, {{"Content-Length", "40"}}, part, true},
        {"cut short, an error's body", "GET", 500, {{"Content-Length", "40"}}, part, true},
        {"whole", "GET", 200, {{"Content-Length", "11"}}, part, false},
        {"no length", "GET", 200, {}, part, false},
        {"unpacked", "GET", 200, {{"Content-Length", "1000"}, {"Content-Encoding", "gzip"}}, part, false},
        {"no content", "DELETE", 204, {{"Content-Length", "12"}}, {}, false},
        {"a head", "HEAD", 200, {{"Content-Length", "1000"}}, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        URLSessionTransport transport(std::make_shared<CannedManager>(c.status, c.headers, c.body));
        HTTPRequest request = get(QUrl(QStringLiteral("http://127.0.0.1:9/x")));
        request.method = c.method;
        if (c.dropped) {
            const auto error = testsupport::awaitError<APIError>(transport.send(request));
            ASSERT_TRUE(error);
            EXPECT_EQ(error->kind(), APIError::Kind::Offline);
            EXPECT_TRUE(error->isConnectionLost());
            EXPECT_EQ(error->status(), c.status);
        } else {
            const HTTPResponse response = testsupport::await(transport.send(request));
            EXPECT_EQ(response.status, c.status);
            EXPECT_EQ(response.body, c.body);
        }
    }
}

TEST(URLSessionTransport, RefusedConnectionIsATransportFailure)
{
    int port = 0;
    {
        FakeService gone;
        port = gone.port();
    }
    URLSessionTransport transport;
    const auto error = testsupport::awaitError<APIError>(
        transport.send(get(QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(port)))));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), APIError::Kind::Transport);
    EXPECT_FALSE(error->detail().isEmpty());
    EXPECT_EQ(error->status(), 0);
    EXPECT_EQ(error->description(), QStringLiteral("Kunde inte nå mirvo. Försök igen."));
}

// The time-out runs on the transport's clock: a request the service holds unanswered ends when
// the clock has moved its whole time-out, not a moment before, as a transport failure (which
// keeps a write's key), never as a cancellation.
TEST(URLSessionTransport, TimeoutIsATransportFailureNotACancellation)
{
    FakeService service;
    testsupport::FakeDocumentService documents(service);
    documents.arm({testsupport::FakeDocumentService::FaultKind::holdBefore}, QStringLiteral("GET"));
    testsupport::ManualClock clock;
    URLSessionTransport transport(clock);
    HTTPRequest request = get(at(service, QStringLiteral("/api/mobile/v1/documents/none")));
    request.timeout = 60s;
    testsupport::StartedTask<HTTPResponse> task(transport.send(request));
    ASSERT_TRUE(documents.waitUntilHeld());

    clock.advance(60s - 1ms);
    QCoreApplication::processEvents();
    EXPECT_FALSE(task.done());
    EXPECT_EQ(clock.pendingAlarms(), 1);
    clock.advance(1ms);
    ASSERT_TRUE(task.finish());
    const std::optional<APIError> error = task.error<APIError>();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), APIError::Kind::Transport);
    EXPECT_EQ(error->description(), QStringLiteral("Kunde inte nå mirvo. Försök igen."));
    EXPECT_FALSE(task.error<TaskCancelled>());
    // Nothing is left to ring once the request has ended.
    EXPECT_EQ(clock.pendingAlarms(), 0);
    documents.releaseAll();
}

TEST(URLSessionTransport, CancellingEndsInTaskCancelled)
{
    FakeService service;
    service.on(QStringLiteral("GET"), QStringLiteral("/slow"), FakeResponse::json(200, "{}").after(3s));
    URLSessionTransport transport;
    HTTPRequest request = get(at(service, QStringLiteral("/slow")));
    request.cancellation = std::make_shared<RequestCancellation>();
    QTimer::singleShot(100ms, request.cancellation.get(), &RequestCancellation::cancel);
    EXPECT_TRUE(testsupport::awaitError<TaskCancelled>(transport.send(request)));

    // Already cancelled: nothing is sent.
    service.clearRequests();
    EXPECT_TRUE(testsupport::awaitError<TaskCancelled>(transport.send(request)));
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST(URLSessionTransport, RedirectToAnotherOriginIsNotFollowed)
{
    FakeService service;
    FakeService elsewhere;
    service.on(QStringLiteral("GET"), QStringLiteral("/moved"),
               FakeResponse::redirect(302, at(elsewhere, QStringLiteral("/steal"))));
    service.on(QStringLiteral("POST"), QStringLiteral("/moved"),
               FakeResponse::redirect(307, at(elsewhere, QStringLiteral("/steal"))));
    service.on(QStringLiteral("GET"), QStringLiteral("/here"),
               FakeResponse::redirect(302, at(service, QStringLiteral("/ok"))));
    service.on(QStringLiteral("GET"), QStringLiteral("/ok"), FakeResponse::json(200, R"({"ok":true})"));
    URLSessionTransport transport;

    for (const QByteArray &method : {QByteArray("GET"), QByteArray("POST")}) {
        SCOPED_TRACE(method.constData());
        HTTPRequest request = get(at(service, QStringLiteral("/moved")));
        request.method = method;
        request.setHeader("Authorization", "Bearer secret");
        request.setHeader("x-workspace-id", "ws");
        const auto error = testsupport::awaitError<APIError>(transport.send(request));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), APIError::Kind::Transport);
    }
    EXPECT_TRUE(elsewhere.requests().isEmpty());

    // Within the same origin a redirect is followed.
    const HTTPResponse response =
        testsupport::await(transport.send(get(at(service, QStringLiteral("/here")))));
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, QByteArray(R"({"ok":true})"));
}

TEST(URLSessionTransport, AnswerAboveTheCapIsRefused)
{
    FakeService service;
    service.on(QStringLiteral("GET"), QStringLiteral("/big"), FakeResponse::json(200, QByteArray(5000, 'x')));
    URLSessionTransport transport;
    HTTPRequest request = get(at(service, QStringLiteral("/big")));
    request.maxResponseBytes = 4096;
    const auto error = testsupport::awaitError<APIError>(transport.send(request));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), APIError::Kind::Transport);
    EXPECT_EQ(error->status(), 200);

    request.maxResponseBytes = 5000;
    EXPECT_EQ(testsupport::await(transport.send(request)).body.size(), 5000);
}

// A success whose body cannot be unpacked (or unpacks far beyond the cap, which Qt refuses before
// the cap is reached) is no answer: a transport failure that keeps the success's status, never a
// body to decode.
TEST(URLSessionTransport, ASuccessWhoseBodyCannotBeUnpackedIsATransportFailure)
{
    FakeService service;
    FakeResponse broken = FakeResponse::json(200, QByteArray("not gzip at all, but said to be"));
    broken.contentType = "application/octet-stream";
    broken.headers.append(qMakePair(QByteArray("Content-Encoding"), QByteArray("gzip")));
    service.on(QStringLiteral("GET"), QStringLiteral("/broken"), broken);
    service.on(QStringLiteral("GET"), QStringLiteral("/bomb"),
               FakeResponse::json(200, QByteArray(HTTPRequest::kDefaultMaxResponseBytes + 1, ' ')));
    URLSessionTransport transport;
    for (const QString &path : {QStringLiteral("/broken"), QStringLiteral("/bomb")}) {
        SCOPED_TRACE(path.toStdString());
        const auto error = testsupport::awaitError<APIError>(transport.send(get(at(service, path))));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), APIError::Kind::Transport);
        EXPECT_EQ(error->status(), 200);
    }
}

TEST(URLSessionTransport, OnlyHTTPAddressesAreSent)
{
    URLSessionTransport transport;
    const QString file = testsupport::testRoot() + QStringLiteral("/written-by-put");
    for (const QUrl &url :
         {QUrl::fromLocalFile(file), QUrl(QStringLiteral("data:,hello")), QUrl(QStringLiteral("qrc:/x")),
          QUrl(QStringLiteral("ftp://127.0.0.1/x")), QUrl()}) {
        SCOPED_TRACE(url.toString().toStdString());
        HTTPRequest request = get(url);
        request.method = "PUT";
        request.body = QByteArray("payload");
        const auto error = testsupport::awaitError<APIError>(transport.send(request));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), APIError::Kind::Transport);
    }
    EXPECT_FALSE(QFile::exists(file));
}

TEST(URLSessionTransport, ARequestOutlivesItsTransport)
{
    FakeService service;
    service.on(QStringLiteral("GET"), QStringLiteral("/slow"),
               FakeResponse::json(200, R"({"late":1})").after(200ms));
    auto transport = std::make_unique<URLSessionTransport>();
    QCoro::Task<HTTPResponse> task = transport->send(get(at(service, QStringLiteral("/slow"))));
    transport.reset();
    EXPECT_EQ(testsupport::await(std::move(task)).body, QByteArray(R"({"late":1})"));
}

// Cancelling aborts the reply, which announces its end from inside abort(). Were the request to run
// on from there, its caller's frame, and with it the last hold on the manager, would end inside
// that call and delete the reply under it.
TEST(URLSessionTransport, ARequestCancelledWhileItsTransportEndsWithItEndsInTaskCancelled)
{
    FakeService service;
    const auto held = std::make_shared<testsupport::FakeStream>();
    service.on(QStringLiteral("GET"), QStringLiteral("/held"), FakeResponse::streamed(held));
    HTTPRequest request = get(at(service, QStringLiteral("/held")));
    request.cancellation = std::make_shared<RequestCancellation>();
    struct Watch {
        bool cancelling = false;
        bool deletedWhileCancelling = false;
        int deleted = 0;
    };
    const auto watch = std::make_shared<Watch>();
    const auto made = [watch](QNetworkReply *reply) {
        QObject::connect(reply, &QObject::destroyed, [watch] {
            ++watch->deleted;
            watch->deletedWhileCancelling = watch->deletedWhileCancelling || watch->cancelling;
        });
    };
    testsupport::StartedTask<HTTPResponse> task(sendThroughOwnTransport(request, made));
    ASSERT_TRUE(testsupport::runUntil([&] { return held->opened(); }));

    watch->cancelling = true;
    request.cancellation->cancel();
    watch->cancelling = false;
    EXPECT_FALSE(watch->deletedWhileCancelling);
    ASSERT_TRUE(task.finish());
    EXPECT_TRUE(task.error<TaskCancelled>());
    ASSERT_TRUE(testsupport::runUntil([&] { return watch->deleted == 1; }));
}

TEST(URLSessionTransport, CookiesTheServiceSetsAreNeverSentBack)
{
    FakeService service;
    FakeResponse withCookie = FakeResponse::json(200, "{}");
    withCookie.headers.append({QByteArray("Set-Cookie"), QByteArray("session=abc; Path=/")});
    withCookie.headers.append({QByteArray("Set-Cookie"), QByteArray("tracker=xyz; Path=/; Max-Age=3600")});
    service.on(QStringLiteral("GET"), QStringLiteral("/sets"), withCookie);
    FakeResponse redirectWithCookie = FakeResponse::redirect(302, at(service, QStringLiteral("/target")));
    redirectWithCookie.headers.append({QByteArray("Set-Cookie"), QByteArray("hop=1; Path=/")});
    service.on(QStringLiteral("GET"), QStringLiteral("/hop"), redirectWithCookie);
    service.on(QStringLiteral("GET"), QStringLiteral("/target"), FakeResponse::json(200, "{}"));
    URLSessionTransport transport;

    testsupport::await(transport.send(get(at(service, QStringLiteral("/sets")))));
    testsupport::await(transport.send(get(at(service, QStringLiteral("/again")))));
    // A redirect is filled from the manager's jar whatever the request asks.
    testsupport::await(transport.send(get(at(service, QStringLiteral("/hop")))));
    HTTPRequest post = get(at(service, QStringLiteral("/api/mobile/v1/auth/refresh")));
    post.method = "POST";
    post.body = QByteArray("{}");
    testsupport::await(transport.send(post));

    const auto requests = service.requests();
    // Every request reached the service (Qt may send one again on a fresh connection when the
    // kept-alive one closes under it; the count is not this test's point).
    QSet<QString> asked;
    for (const auto &request : requests)
        asked.insert(request.path);
    EXPECT_EQ(asked,
              (QSet<QString>{QStringLiteral("/sets"), QStringLiteral("/again"), QStringLiteral("/hop"),
                             QStringLiteral("/target"), QStringLiteral("/api/mobile/v1/auth/refresh")}));
    for (const auto &request : requests) {
        SCOPED_TRACE(request.target.toStdString());
        EXPECT_FALSE(request.hasHeader("Cookie"));
    }
}
