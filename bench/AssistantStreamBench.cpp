// The assistant's reply stream: a 5 MB body of text-delta lines cut, decoded and folded into one
// reply, against the same body twice as long (the time should double: the reply never grows by
// copying), and against a floor that only cuts the lines and parses each payload's JSON.
#include "assistant/UboMessageBuilder.h"
#include "assistant/UboSSEParser.h"

#include <QJsonDocument>

#include <benchmark/benchmark.h>

namespace {

constexpr qsizetype kStreamBytes = 5 * 1024 * 1024;
constexpr qsizetype kPieceBytes = 16 * 1024; // what one network read typically hands over

// One text of `bytes` bytes in deltas of a few words, as the service streams a long answer.
QByteArray textStream(qsizetype bytes)
{
    QByteArray body = "data: {\"type\":\"start\",\"messageId\":\"m\"}\n\n"
                      "data: {\"type\":\"text-start\",\"id\":\"t\"}\n\n";
    body.reserve(bytes + 1024);
    for (int i = 0; body.size() < bytes; ++i)
        body += "data: {\"type\":\"text-delta\",\"id\":\"t\",\"delta\":\"ord " + QByteArray::number(i) +
                " i svaret, åäö \\\"citat\\\" \"}\n\n";
    body += "data: {\"type\":\"text-end\",\"id\":\"t\"}\n\ndata: [DONE]\n\n";
    return body;
}

void parseAndBuild(benchmark::State &state, int times)
{
    const QByteArray body = textStream(kStreamBytes * times);
    for (auto _ : state) {
        UboSSEParser parser;
        UboMessageBuilder builder;
        UboMessage reply{QStringLiteral("r"), UboMessage::Role::assistant, {}};
        for (qsizetype at = 0; at < body.size(); at += kPieceBytes) {
            for (const UboChunk &chunk :
                 parser.feed(QByteArrayView(body).sliced(at, qMin(kPieceBytes, body.size() - at))))
                builder.apply(reply, chunk);
        }
        if (reply.parts.size() != 1 || reply.parts[0].asText()->state != QStringLiteral("done"))
            state.SkipWithError("the reply was not built");
        benchmark::DoNotOptimize(reply.parts.constData());
    }
    state.SetBytesProcessed(state.iterations() * body.size());
}

// What any reader of the stream does at least: find the lines and parse each payload once.
void linesAndJSONOnly(benchmark::State &state)
{
    const QByteArray body = textStream(kStreamBytes);
    for (auto _ : state) {
        qsizetype objects = 0;
        for (qsizetype start = 0; start < body.size();) {
            qsizetype end = body.indexOf('\n', start);
            if (end < 0)
                end = body.size();
            const QByteArrayView line = QByteArrayView(body).sliced(start, end - start);
            if (line.startsWith("data: {"))
                objects += QJsonDocument::fromJson(line.sliced(6).toByteArray()).isObject();
            start = end + 1;
        }
        benchmark::DoNotOptimize(objects);
    }
    state.SetBytesProcessed(state.iterations() * body.size());
}

} // namespace

BENCHMARK_CAPTURE(parseAndBuild, once, 1)->Name("assistant_stream_5MB/1x")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(parseAndBuild, twice, 2)->Name("assistant_stream_5MB/2x")->Unit(benchmark::kMillisecond);
BENCHMARK(linesAndJSONOnly)->Name("assistant_stream_5MB/floor")->Unit(benchmark::kMillisecond);
