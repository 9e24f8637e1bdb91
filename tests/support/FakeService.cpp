#include "FakeService.h"

#include <QCoreApplication>

#include <httplib.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace testsupport {

std::optional<QByteArray> RecordedRequest::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

struct FakeStream::State {
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::deque<QByteArray> pieces;
    bool finished = false;
    bool dropped = false;
    bool opened = false;
    bool clientGone = false;
    qint64 bytesSent = 0;
};

FakeStream::FakeStream() : m_state(std::make_shared<State>()) {}

FakeStream::~FakeStream() = default;

void FakeStream::send(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return; // an empty chunk would end the body
    {
        std::lock_guard lock(m_state->mutex);
        m_state->pieces.push_back(bytes);
    }
    m_state->changed.notify_all();
}

void FakeStream::finish()
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->finished = true;
    }
    m_state->changed.notify_all();
}

void FakeStream::finishReply()
{
    send("data: [DONE]\n\n");
    finish();
}

void FakeStream::drop()
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->dropped = true;
    }
    m_state->changed.notify_all();
}

bool FakeStream::opened() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->opened;
}

bool FakeStream::clientGone() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->clientGone;
}

qint64 FakeStream::bytesSent() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->bytesSent;
}

bool FakeStream::waitUntilSent(std::chrono::milliseconds timeout) const
{
    return runUntil(
        [this] {
            std::lock_guard lock(m_state->mutex);
            return m_state->pieces.empty() || m_state->clientGone;
        },
        timeout);
}

bool FakeStream::waitUntilClientGone(std::chrono::milliseconds timeout) const
{
    return runUntil([this] { return clientGone(); }, timeout);
}

struct FakeService::State {
    httplib::Server server;
    std::thread thread;
    int port = 0;

    mutable std::mutex mutex;
    std::condition_variable stopping;
    bool stopped = false;
    QList<RecordedRequest> recorded;
    std::map<QPair<QString, QString>, std::deque<FakeResponse>> onceAnswers;
    std::map<QPair<QString, QString>, FakeResponse> standingAnswers;
    std::function<FakeResponse(const RecordedRequest &)> fallback;

    std::optional<FakeResponse> answerFor(const QString &method, const QString &path)
    {
        const QPair<QString, QString> key{method, path};
        auto queued = onceAnswers.find(key);
        if (queued != onceAnswers.end() && !queued->second.empty()) {
            FakeResponse response = queued->second.front();
            queued->second.pop_front();
            return response;
        }
        auto standing = standingAnswers.find(key);
        if (standing != standingAnswers.end())
            return standing->second;
        return std::nullopt;
    }

    bool isStopped()
    {
        std::lock_guard lock(mutex);
        return stopped;
    }

    // Sends each released piece as one chunk; waits for the test in short slices so that a client
    // that went away and a server that stops are noticed.
    void streamBody(httplib::Response &reply, std::shared_ptr<FakeStream::State> stream,
                    const std::string &contentType)
    {
        reply.set_chunked_content_provider(contentType, [this, stream](size_t, httplib::DataSink &sink) {
            std::unique_lock lock(stream->mutex);
            stream->opened = true;
            stream->changed.wait_for(lock, std::chrono::milliseconds(10), [&stream] {
                return !stream->pieces.empty() || stream->finished || stream->dropped;
            });
            if (!stream->pieces.empty()) {
                const QByteArray piece = stream->pieces.front();
                lock.unlock();
                const bool written = !isStopped() && sink.write(piece.constData(), size_t(piece.size()));
                lock.lock();
                if (!written) {
                    stream->clientGone = true;
                    return false;
                }
                stream->pieces.pop_front();
                stream->bytesSent += piece.size();
                return true;
            }
            if (stream->dropped)
                return false; // httplib closes the connection without ending the body
            if (stream->finished) {
                sink.done();
                return true;
            }
            lock.unlock();
            const bool alive = !isStopped() && sink.is_writable();
            lock.lock();
            if (!alive)
                stream->clientGone = true;
            return alive;
        });
    }

    void handle(const httplib::Request &request, httplib::Response &reply)
    {
        RecordedRequest record;
        record.method = QString::fromStdString(request.method);
        record.target = QString::fromStdString(request.target);
        record.path = record.target.section(QLatin1Char('?'), 0, 0);
        for (const auto &[name, value] : request.headers) {
            // httplib adds these for its own bookkeeping; they were not sent.
            if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" ||
                name == "LOCAL_PORT")
                continue;
            record.headers.append({QByteArray::fromStdString(name), QByteArray::fromStdString(value)});
        }
        record.body = QByteArray::fromStdString(request.body);

        FakeResponse response;
        {
            std::unique_lock lock(mutex);
            recorded.append(record);
            std::optional<FakeResponse> scripted = answerFor(record.method, record.path);
            std::function<FakeResponse(const RecordedRequest &)> answer = fallback;
            if (!scripted && answer) {
                lock.unlock();
                scripted = answer(record);
                lock.lock();
            }
            response = scripted ? std::move(*scripted) : FakeResponse::empty(404);
            if (response.delay.count() > 0)
                stopping.wait_for(lock, response.delay, [this] { return stopped; });
        }

        reply.status = response.status;
        for (const auto &[name, value] : response.headers)
            reply.set_header(name.toStdString(), value.toStdString());
        if (response.stream) {
            streamBody(reply, response.stream->m_state, response.contentType.toStdString());
            return;
        }
        if (response.dropConnection) {
            // Promise a body, send part of it, then give up: the client sees the connection drop.
            reply.set_content_provider(1000, "application/json",
                                       [](size_t offset, size_t, httplib::DataSink &sink) {
                                           if (offset == 0) {
                                               sink.write("{\"partial\":", 11);
                                               return true;
                                           }
                                           return false;
                                       });
            return;
        }
        if (!response.body.isEmpty() || !response.contentType.isEmpty())
            reply.set_content(response.body.toStdString(), response.contentType.toStdString());
    }
};

FakeService::FakeService() : m_state(std::make_unique<State>())
{
    State *state = m_state.get();
    state->server.set_keep_alive_max_count(100);
    // One pool thread per waiting request is needed when tests hold several answers back.
    state->server.new_task_queue = [] { return new httplib::ThreadPool(16); };
    // Ordinary routes, not the pre-routing hook: only routes get the request body read for them.
    const auto handler = [state](const httplib::Request &request, httplib::Response &reply) {
        state->handle(request, reply);
    };
    const std::string any = ".*";
    state->server.Get(any, handler);
    state->server.Post(any, handler);
    state->server.Put(any, handler);
    state->server.Patch(any, handler);
    state->server.Delete(any, handler);
    state->server.Options(any, handler);
    state->port = state->server.bind_to_any_port("127.0.0.1");
    state->thread = std::thread([state] { state->server.listen_after_bind(); });
    while (!state->server.is_running())
        std::this_thread::yield();
}

FakeService::~FakeService()
{
    stop();
}

void FakeService::stop()
{
    if (!m_state->thread.joinable())
        return;
    {
        std::lock_guard lock(m_state->mutex);
        m_state->stopped = true;
    }
    m_state->stopping.notify_all();
    m_state->server.stop();
    m_state->thread.join();
}

QUrl FakeService::baseURL() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_state->port));
}

int FakeService::port() const
{
    return m_state->port;
}

void FakeService::on(const QString &method, const QString &path, FakeResponse response)
{
    std::lock_guard lock(m_state->mutex);
    m_state->standingAnswers[{method, path}] = std::move(response);
}

void FakeService::once(const QString &method, const QString &path, FakeResponse response)
{
    std::lock_guard lock(m_state->mutex);
    m_state->onceAnswers[{method, path}].push_back(std::move(response));
}

void FakeService::setFallback(std::function<FakeResponse(const RecordedRequest &)> fallback)
{
    std::lock_guard lock(m_state->mutex);
    m_state->fallback = std::move(fallback);
}

QList<RecordedRequest> FakeService::requests() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->recorded;
}

QList<RecordedRequest> FakeService::requests(const QString &method, const QString &path) const
{
    QList<RecordedRequest> matching;
    for (const RecordedRequest &request : requests()) {
        if (request.method == method && request.path == path)
            matching.append(request);
    }
    return matching;
}

void FakeService::clearRequests()
{
    std::lock_guard lock(m_state->mutex);
    m_state->recorded.clear();
}

bool FakeService::waitForRequests(int n, std::chrono::milliseconds timeout) const
{
    return runUntil([this, n] { return requests().size() >= n; }, timeout);
}

} // namespace testsupport
