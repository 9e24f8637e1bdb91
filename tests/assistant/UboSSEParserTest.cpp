/*
 * Bytes of a data stream go into a parser, and the chunks it hands back are compared with expected
 * lists. The rules are line based: a line that starts with data: is one payload, and other lines
 * and payloads that cannot be decoded are passed over. A caller feeds pieces of any size and calls
 * flush once at the end, for a last line without a line feed. A line longer than the cap ends the
 * parse for good.
 */
#include "assistant/UboSSEParser.h"

#include <QRandomGenerator>

#include "AssistantPrinters.h"

#include <gtest/gtest.h>

namespace {

using C = UboChunk;

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// Feeds the body in one piece, which gives the reference for the split variants. The cap can be
// lowered by the caller.
QList<UboChunk> feedWhole(const QByteArray &body, qsizetype cap = UboSSEParser::kDefaultMaxLineBytes)
{
    UboSSEParser parser(cap);
    QList<UboChunk> chunks = parser.feed(body);
    // The flush is part of the contract: without it, a body that does not end in a line feed would
    // lose its last chunk.
    if (std::optional<UboChunk> last = parser.flush())
        chunks.append(*last);
    return chunks;
}

// The hardest split: each multi-byte character and each CR LF pair is torn apart, so the parser
// must hold bytes and not decode text before the line is complete.
QList<UboChunk> feedByteByByte(const QByteArray &body)
{
    UboSSEParser parser;
    QList<UboChunk> chunks;
    for (qsizetype i = 0; i < body.size(); ++i)
        chunks += parser.feed(body.mid(i, 1));
    if (std::optional<UboChunk> last = parser.flush())
        chunks.append(*last);
    return chunks;
}

const UboChunk kAbort{C::Abort{}};
const UboChunk kDone{C::Done{}};

} // namespace

TEST(UboSSEParser, LineRules)
{
    const struct {
        const char *name;
        // One space after the colon is removed. With two, JSON tolerates the one that is left, but
        // [DONE] has to match exactly, so the same spacing gives a chunk for the first and none
        // for the second. Likewise one CR is removed before the line feed, and a second one spoils
        // the match.
        QByteArray body;
        // An empty list means the lines were dropped without an error. Where a good line follows a
        // bad one, its chunk must still appear.
        QList<UboChunk> chunks;
    } cases[] = {
        {"data line", "data: {\"type\":\"abort\"}\n", {kAbort}},
        {"no space after the colon", "data:{\"type\":\"abort\"}\n", {kAbort}},
        {"two spaces: one removed, JSON still reads", "data:  {\"type\":\"abort\"}\n", {kAbort}},
        {"done with and without a space", "data: [DONE]\ndata:[DONE]\n", {kDone, kDone}},
        {"done followed by a space", "data: [DONE] \n", {}},
        {"done with two spaces before", "data:  [DONE]\n", {}},
        {"CR LF", "data: {\"type\":\"abort\"}\r\ndata: [DONE]\r\n", {kAbort, kDone}},
        {"only one CR removed", "data: [DONE]\r\r\n", {}},
        {"event name and id lines have no effect",
         "event: message\nid: 4\nretry: 10\n: comment\ndata: {\"type\":\"abort\"}\n",
         {kAbort}},
        {"blank lines separate nothing", "data: [DONE]\n\n\ndata: [DONE]\n", {kDone, kDone}},
        {"two data lines are two payloads, never one event",
         "data: {\"type\":\n"
         "data: \"abort\"}\n",
         {}},
        {"case-sensitive field", "Data: [DONE]\nDATA: [DONE]\n", {}},
        {"field must start the line", " data: [DONE]\n", {}},
        {"not UTF-8: that line only is dropped",
         "data: {\"type\":\"text-delta\",\"id\":\"t\",\"delta\":\"\xff\"}\ndata: [DONE]\n",
         {kDone}},
        {"surrogate bytes are not UTF-8",
         "data: {\"type\":\"text-delta\",\"id\":\"t\",\"delta\":\"\xed\xa0\x80\"}\n",
         {}},
        {"a line starting with a byte-order mark is not a data line",
         "\xef\xbb\xbf"
         "data: [DONE]\n",
         {}},
        {"unknown type then a good line", "data: {\"type\":\"mystery\"}\ndata: [DONE]\n", {kDone}},
        {"not JSON then a good line", "data: {oops\ndata: [DONE]\n", {kDone}},
        {"last line without LF comes from flush",
         "data: [DONE]\ndata: {\"type\":\"abort\"}",
         {kDone, kAbort}},
        {"empty body", "", {}},
        {"multi-byte text",
         "data: {\"type\":\"text-delta\",\"id\":\"t\",\"delta\":\"Å😀\"}\n",
         {UboChunk{C::TextDelta{s("t"), s("Å😀")}}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(feedWhole(c.body), c.chunks);
        // Split anywhere, multi-byte characters included, the chunks are the same.
        EXPECT_EQ(feedByteByByte(c.body), c.chunks);
    }
}

// Chunks must come out as soon as possible, not at the end of the body, or a reply could not be
// shown while it streams.
TEST(UboSSEParser, AChunkIsHandedOnWhenItsLineFeedArrives)
{
    UboSSEParser parser;
    EXPECT_TRUE(parser.feed("data: {\"type\":\"ab").isEmpty());
    EXPECT_TRUE(parser.feed("ort\"}").isEmpty());
    // The first byte completes the held line, and the rest of the same piece begins the next one,
    // which has to be kept for the following call.
    EXPECT_EQ(parser.feed("\ndata: [DO"), QList<UboChunk>{kAbort});
    EXPECT_EQ(parser.feed("NE]\n"), QList<UboChunk>{kDone});
    // The last line ended with its line feed, so nothing is held and flush has nothing to give.
    EXPECT_EQ(parser.flush(), std::nullopt);
}

TEST(UboSSEParser, RandomSplitsGiveTheChunksOfTheWholeBody)
{
    QByteArray body;
    for (int i = 0; i < 200; ++i) {
        body += "data: {\"type\":\"text-delta\",\"id\":\"t\",\"delta\":\"ord " + QByteArray::number(i) +
                " åäö €\"}\r\n";
        // Comments and blank lines are mixed in so that splits fall inside them too; they add no
        // chunks to the count.
        if (i % 17 == 0)
            body += ": keep-alive\n\n";
    }
    body += "data: [DONE]";
    const QList<UboChunk> whole = feedWhole(body);
    // 200 deltas and the final [DONE], which has no line feed and so comes from flush.
    ASSERT_EQ(whole.size(), 201);
    // The fixed seed gives the same splits in each run, so a failing round can be repeated.
    QRandomGenerator random(1234);
    for (int round = 0; round < 50; ++round) {
        UboSSEParser parser;
        QList<UboChunk> chunks;
        for (qsizetype at = 0; at < body.size();) {
            // The upper bound is exclusive, so pieces are 1 to 79 bytes, cut to what is left. The
            // lower bound of 1 makes sure the loop moves on.
            const qsizetype length = qMin<qsizetype>(body.size() - at, random.bounded(1, 80));
            chunks += parser.feed(body.mid(at, length));
            at += length;
        }
        if (std::optional<UboChunk> last = parser.flush())
            chunks.append(*last);
        EXPECT_EQ(chunks, whole) << "round " << round;
    }
}

TEST(UboSSEParser, ALineLongerThanTheCapEndsTheParse)
{
    const QByteArray good = "data: [DONE]\n";
    const QByteArray longLine =
        "data: {\"type\":\"text-delta\",\"id\":\"t\",\"delta\":\"" + QByteArray(100, 'x') + "\"}";
    // The good line is 13 bytes with its line feed, so the cap is 23, while the long line has more
    // than 100.
    const qsizetype cap = good.size() + 10; // far shorter than the long line

    // Without a line feed: the held start of the line is never let grow past the cap.
    UboSSEParser waiting(cap);
    EXPECT_EQ(waiting.feed(good), QList<UboChunk>{kDone});
    // Pieces of 11 bytes bring the held line to 11, 22 and then 33, past the cap of 23 at the
    // third. The limit of 10 ends the loop if overflow is never reported.
    for (int i = 0; i < 10 && !waiting.overflowed(); ++i)
        EXPECT_TRUE(waiting.feed(QByteArray(cap / 2, 'x')).isEmpty());
    EXPECT_TRUE(waiting.overflowed());
    // Overflow is final: a good line afterwards is not read, and flush does not give out the held
    // start.
    EXPECT_TRUE(waiting.feed(good).isEmpty());
    EXPECT_EQ(waiting.flush(), std::nullopt);

    // A long line that arrives whole with its line feed ends the parse the same way; the lines before
    // it still count, those after it are not read.
    UboSSEParser whole(cap);
    EXPECT_EQ(whole.feed(good + longLine + "\n" + good), QList<UboChunk>{kDone});
    EXPECT_TRUE(whole.overflowed());

    // A line of exactly the cap still reads.
    UboSSEParser exact(good.size() - 1);
    // The cap is 12, the length of the line without its line feed, so the line feed itself does
    // not count and the limit is inclusive.
    EXPECT_EQ(exact.feed(good), QList<UboChunk>{kDone});
    EXPECT_FALSE(exact.overflowed());
}
