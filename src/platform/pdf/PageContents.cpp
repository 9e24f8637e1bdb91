/*
 * Compares page contents token by token across two revisions without holding either page's decoded
 * content whole. PageContents::streams turns /Contents into a list of stream references, and
 * sameTokens walks two such lists in step through one Reading each. A Reading decodes its next
 * stream only when the current one runs out, and both draw on a single byte budget, so a
 * comparison stops decoding at the first difference.
 */
#include "platform/pdf/PageContents.h"

#include "platform/pdf/ContentTokens.h"
#include "platform/pdf/RevisionSide.h"

#include <QByteArray>

#include <algorithm>

namespace platform::detail {

namespace {

using Type = RevisionSide::Type;

// The tokens of one side's streams, one stream decoded at a time.
class Reading {
public:
    Reading(const RevisionSide &side, const std::vector<pdf_obj *> &streams, qint64 streamBytes,
            qint64 &bytesLeft)
        : m_side(side), m_streams(streams), m_streamBytes(streamBytes), m_bytesLeft(bytesLeft)
    {
    }

    // The next token, which points into the stream read now: valid until the next call. None
    // when a stream could not be decoded within the limits.
    std::optional<ContentTokens::Token> next()
    {
        // Loops rather than returning at a stream's end, so empty streams are passed over and the
        // cut between streams never shows in the tokens.
        for (;;) {
            if (m_tokens) {
                const ContentTokens::Token token = m_tokens->next();
                if (token.kind != ContentTokens::Kind::end)
                    return token;
                m_tokens.reset();
            }
            // Reached at once for an empty list, and again on each call after the last stream.
            if (m_index == m_streams.size())
                return ContentTokens::Token{};
            // The index moves on before decoding, so a failed stream is not tried again;
            // sameTokens gives up at that point.
            std::optional<QByteArray> data =
                m_side.decoded(m_streams[m_index++], std::min(m_streamBytes, m_bytesLeft));
            if (!data)
                return std::nullopt;
            m_bytesLeft -= data->size();
            // The tokens read from m_data, so it is replaced only after the old tokenizer is reset
            // and before the new one is made.
            m_data = std::move(*data);
            m_tokens.emplace(m_data);
        }
    }

private:
    const RevisionSide &m_side;
    const std::vector<pdf_obj *> &m_streams;
    const qint64 m_streamBytes;
    // A reference to the caller's count, shared by both readings: with 100 bytes left, a stream of
    // 60 on one side leaves 40 for the other.
    qint64 &m_bytesLeft;
    size_t m_index = 0;
    QByteArray m_data;
    std::optional<ContentTokens> m_tokens;
};

} // namespace

std::optional<std::vector<pdf_obj *>> PageContents::streams(const RevisionSide &side, pdf_obj *contents)
{
    if (!contents)
        return std::vector<pdf_obj *>{};
    const RevisionSide::Value value = side.value(contents);
    if (value.type == Type::stream)
        return std::vector<pdf_obj *>{value.reference};
    if (value.type != Type::array)
        return std::nullopt;
    std::vector<pdf_obj *> streams;
    // An empty array gives an empty list, the same as no /Contents; a single element of another
    // type discards the whole list.
    for (pdf_obj *element : side.elements(value.object)) {
        const RevisionSide::Value stream = side.value(element);
        if (stream.type != Type::stream)
            return std::nullopt;
        streams.push_back(stream.reference);
    }
    return streams;
}

bool PageContents::sameTokens(const RevisionSide &sideA, const std::vector<pdf_obj *> &streamsA,
                              const RevisionSide &sideB, const std::vector<pdf_obj *> &streamsB,
                              qint64 streamBytes, qint64 &bytesLeft)
{
    Reading a(sideA, streamsA, streamBytes, bytesLeft);
    Reading b(sideB, streamsB, streamBytes, bytesLeft);
    for (;;) {
        const std::optional<ContentTokens::Token> tokenA = a.next();
        if (!tokenA)
            return false;
        const std::optional<ContentTokens::Token> tokenB = b.next();
        // A side that ends early differs here, its end token against a real one, so equal tokens
        // at the end mean both ended together.
        if (!tokenB || !(*tokenA == *tokenB))
            return false;
        if (tokenA->kind == ContentTokens::Kind::end)
            return true;
    }
}

} // namespace platform::detail
