// Feeds arbitrary bytes to the assistant's stream parser, whole and in splits chosen by the input,
// and checks that both give the same chunks; folds the chunks into a reply; and reads the bytes as
// a message and as a conversation, checking that what is read writes back to the same value.
#include "assistant/UboConversation.h"
#include "assistant/UboMessageBuilder.h"
#include "assistant/UboSSEParser.h"
#include "service/JSONCoding.h"

#include <cstdint>
#include <cstdlib>

namespace {

struct Parsed {
    QList<UboChunk> chunks;
    bool overflowed = false;

    bool operator==(const Parsed &) const = default;
};

// The pieces are cut by a generator seeded from the input itself, so a crash reproduces.
Parsed parse(const QByteArray &body, qsizetype cap, quint64 seed)
{
    UboSSEParser parser(cap);
    Parsed parsed;
    for (qsizetype at = 0; at < body.size();) {
        qsizetype length = body.size() - at;
        if (seed) {
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            length = qMin<qsizetype>(length, qsizetype(seed >> 59) + 1); // 1 to 32 bytes
        }
        parsed.chunks += parser.feed(QByteArrayView(body).sliced(at, length));
        at += length;
    }
    if (std::optional<UboChunk> last = parser.flush())
        parsed.chunks.append(*last);
    parsed.overflowed = parser.overflowed();
    return parsed;
}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void roundTripMessage(const QJsonValue &json)
{
    try {
        const UboMessage message = UboMessage::fromJSON(json);
        check(UboMessage::fromJSON(message.toJSON()) == message);
        check(qHash(UboMessage::fromJSON(message.toJSON())) == qHash(message));
    } catch (const DecodingError &) {
    }
    try {
        const UboConversation conversation = UboConversation::fromJSON(json);
        check(UboConversation::fromJSON(conversation.toJSON()) == conversation);
    } catch (const DecodingError &) {
    }
    // A part never fails to read, and an unknown one comes back as it was.
    const UboPart part = UboPart::fromJSON(json);
    if (part.kind() == UboPart::Kind::other)
        check(JSONValue::fromJSON(part.toJSON()) == JSONValue::fromJSON(json));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    quint64 seed = 0x9e3779b97f4a7c15ULL;
    for (qsizetype i = 0; i < qMin<qsizetype>(body.size(), 8); ++i)
        seed = (seed << 8) ^ quint8(body.at(i)) ^ (seed >> 56);

    for (const qsizetype cap : {UboSSEParser::kDefaultMaxLineBytes, qsizetype(48)}) {
        const Parsed whole = parse(body, cap, 0);
        check(parse(body, cap, seed) == whole);
        check(parse(body, cap, seed ^ 0x5555) == whole);

        UboMessage reply{QStringLiteral("r"), UboMessage::Role::assistant, {}};
        UboMessageBuilder builder;
        for (const UboChunk &chunk : whole.chunks)
            builder.apply(reply, chunk);
        check(UboMessage::fromJSON(reply.toJSON()).parts.size() == reply.parts.size());
    }

    try {
        roundTripMessage(ServiceJSON::decode(body));
    } catch (const DecodingError &) {
    }
    return 0;
}
