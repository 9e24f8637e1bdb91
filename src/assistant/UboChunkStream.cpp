#include "assistant/UboChunkStream.h"

#include "service/APIError.h"

namespace {

// A body that ended before the reply's end: a connection lost while the service answered when it
// is an event stream, else an answer that could not be read (a proxy's page, JSON, nothing at all).
APIError unfinishedReply(const UboBodyStream &body)
{
    const QByteArray type =
        headerValue(body.headers(), "Content-Type").value_or(QByteArray()).trimmed().toLower();
    if (type.startsWith("text/event-stream"))
        return APIError::connectionLost(body.status());
    return APIError::decoding(QStringLiteral("The answer is no event stream: ") + QString::fromLatin1(type));
}

} // namespace

UboChunkStream::UboChunkStream(std::unique_ptr<UboBodyStream> body, qsizetype maxLineBytes)
    : m_body(std::move(body)), m_parser(maxLineBytes)
{
}

QCoro::Task<std::optional<UboChunk>> UboChunkStream::next()
{
    for (;;) {
        // Chunks read before a failure are handed on before it.
        if (!m_ready.empty()) {
            UboChunk chunk = std::move(m_ready.front());
            m_ready.pop_front();
            co_return chunk;
        }
        if (m_failure)
            std::rethrow_exception(m_failure);
        if (!m_body)
            co_return std::nullopt;
        const QByteArray bytes = m_body->takeBytes();
        if (!bytes.isEmpty()) {
            for (UboChunk &chunk : m_parser.feed(bytes))
                take(std::move(chunk));
            if (m_parser.overflowed()) {
                m_failure = std::make_exception_ptr(APIError::transport(
                    QStringLiteral("A line of the answer is longer than ") +
                    QString::number(m_parser.maxLineBytes()) + QStringLiteral(" bytes.")));
                m_body.reset(); // stops the download
            }
            continue;
        }
        if (m_body->isFinished()) {
            m_failure = m_body->failure();
            if (!m_failure) {
                if (std::optional<UboChunk> last = m_parser.flush())
                    take(std::move(*last));
                if (!m_replyEnded)
                    m_failure = std::make_exception_ptr(unfinishedReply(*m_body));
            }
            m_body.reset();
            continue;
        }
        co_await m_body->changed();
    }
}

void UboChunkStream::take(UboChunk chunk)
{
    if (chunk.as<UboChunk::Finish>() || chunk.as<UboChunk::Abort>() || chunk.as<UboChunk::Done>())
        m_replyEnded = true;
    m_ready.push_back(std::move(chunk));
}
