#include "assistant/UboSSEParser.h"

std::optional<UboChunk> UboSSEParser::decodeLine(QByteArrayView line)
{
    static constexpr QByteArrayView kField("data:");
    // The prefix is ASCII, so testing it on the bytes before the UTF-8 check drops the same lines.
    if (!line.startsWith(kField) || !line.isValidUtf8())
        return std::nullopt;
    if (line.endsWith('\r'))
        line.chop(1);
    QByteArrayView payload = line.sliced(kField.size());
    if (payload.startsWith(' '))
        payload = payload.sliced(1);
    return UboChunk::decode(payload);
}

QList<UboChunk> UboSSEParser::feed(QByteArrayView bytes)
{
    QList<UboChunk> chunks;
    if (m_overflowed)
        return chunks;
    // The held bytes hold no LF, so the search starts at the new ones.
    qsizetype searchFrom = m_buffer.size();
    m_buffer.append(bytes);
    qsizetype lineStart = 0;
    for (;;) {
        const qsizetype lineFeed = m_buffer.indexOf('\n', searchFrom);
        if (lineFeed < 0)
            break;
        if (lineFeed - lineStart > m_maxLineBytes) {
            m_overflowed = true;
            m_buffer.clear();
            return chunks;
        }
        if (std::optional<UboChunk> chunk =
                decodeLine(QByteArrayView(m_buffer).sliced(lineStart, lineFeed - lineStart)))
            chunks.append(std::move(*chunk));
        lineStart = searchFrom = lineFeed + 1;
    }
    m_buffer.remove(0, lineStart);
    if (m_buffer.size() > m_maxLineBytes) {
        m_overflowed = true;
        m_buffer.clear();
    }
    return chunks;
}

std::optional<UboChunk> UboSSEParser::flush()
{
    if (m_overflowed)
        return std::nullopt;
    const QByteArray rest = std::exchange(m_buffer, QByteArray());
    return decodeLine(rest);
}
