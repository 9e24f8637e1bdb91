#include "assistant/URLSessionUboStreamTransport.h"

#include "service/APIError.h"
#include "service/TaskCancelled.h"
#include "service/URLSessionTransport.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <algorithm>

namespace {

// Moves one reply into a body stream as it arrives. A child of the stream: destroying the stream
// aborts the download.
class ReplyFeed : public QObject {
public:
    ReplyFeed(std::shared_ptr<QNetworkAccessManager> manager, QNetworkReply *reply,
              const RequestCancellationPtr &cancellation, UboBodyStream *body)
        : QObject(body), m_manager(std::move(manager)), m_reply(reply), m_body(body)
    {
        connect(reply, &QNetworkReply::metaDataChanged, this, [this] { readHead(false); });
        connect(reply, &QNetworkReply::readyRead, this, [this] { readBytes(); });
        connect(reply, &QNetworkReply::finished, this, &ReplyFeed::end);
        if (cancellation) {
            connect(cancellation.get(), &RequestCancellation::cancelled, this, [this] {
                m_cancelled = true;
                if (m_reply)
                    m_reply->abort();
            });
        }
    }

    ~ReplyFeed() override { release(); }

private:
    // The head of the answer the request ends with: the head of a redirect that the manager follows
    // (within the origin) or refuses (to another one) is not it.
    void readHead(bool final)
    {
        const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid())
            return;
        if (!final && isFollowedRedirect(status.toInt()))
            return;
        m_body->setHead(status.toInt(), m_reply->rawHeaderPairs());
    }

    void readBytes(bool final = false)
    {
        if (!m_body->hasHead())
            readHead(final);
        if (m_body->hasHead())
            m_body->append(m_reply->readAll());
    }

    bool isFollowedRedirect(int status) const
    {
        static constexpr int kRedirects[] = {301, 302, 303, 305, 307, 308};
        return std::find(std::begin(kRedirects), std::end(kRedirects), status) != std::end(kRedirects) &&
               m_reply->hasRawHeader("Location");
    }

    void end()
    {
        if (m_cancelled) {
            m_body->finish(std::make_exception_ptr(TaskCancelled()));
        } else if (const std::optional<APIError> failure = URLSessionTransport::failureOf(*m_reply)) {
            m_body->finish(std::make_exception_ptr(*failure));
        } else {
            readBytes(true);
            m_body->finish();
        }
        release();
    }

    void release()
    {
        if (!m_reply)
            return;
        QNetworkReply *reply = m_reply;
        m_reply = nullptr;
        reply->disconnect(this);
        if (reply->isRunning())
            reply->abort();
        reply->deleteLater(); // it may be inside its own finished()
    }

    std::shared_ptr<QNetworkAccessManager> m_manager; // its replies die with it
    QPointer<QNetworkReply> m_reply;
    UboBodyStream *m_body;
    bool m_cancelled = false;
};

} // namespace

URLSessionUboStreamTransport::URLSessionUboStreamTransport(std::shared_ptr<QNetworkAccessManager> manager)
    : m_manager(std::move(manager))
{
}

QCoro::Task<std::unique_ptr<UboBodyStream>> URLSessionUboStreamTransport::lines(HTTPRequest request)
{
    // Nothing of `this` is used after the first suspension: the frame keeps the manager alive.
    std::shared_ptr<QNetworkAccessManager> manager = m_manager;
    const QNetworkRequest prepared = URLSessionTransport::networkRequest(request);
    QNetworkReply *reply =
        manager->sendCustomRequest(prepared, request.method, request.body.value_or(QByteArray()));
    auto body = std::make_unique<UboBodyStream>();
    new ReplyFeed(manager, reply, request.cancellation, body.get());
    co_await body->head();
    co_return body;
}
