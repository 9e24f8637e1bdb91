// The assistant pane following a streamed reply: a 50 kB answer arriving in 5,000 chunks, each one
// folded into the reply and handed to the message list as the chat model hands it over, with the
// event loop turning between chunks as it does between network reads. Reports the total time and
// the longest time the GUI thread was away from its event loop (a pause the user would feel), and
// the same for a reply twice as long, which should take about twice the time. A third run feeds
// the chunks at a network's pace, one per millisecond, and reports the longest pause the user
// would feel while the reply streams in. The last run streams 100 kB as one line of sentences
// with no line break.
#include "BenchApplication.h"

#include "assistant/UboChat.h"
#include "assistant/UboMessageBuilder.h"
#include "assistantpane/UboMessageList.h"
#include "assistantpane/UboMessageView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

constexpr int kChunks = 5000;
constexpr qsizetype kReplyBytes = 50 * 1000;

// Chunks of about ten characters: words, Markdown marks and line breaks, as a long answer has them;
// or short sentences and no line break at all.
QList<UboChunk> replyChunks(int count, bool lineBreaks = true)
{
    QList<UboChunk> chunks;
    chunks.append(UboChunk{UboChunk::TextStart{QStringLiteral("t")}});
    const qsizetype piece = kReplyBytes / kChunks;
    for (int i = 0; i < count; ++i) {
        // Every 40th chunk closes a line of about 400 characters with a bold word.
        QString delta =
            !lineBreaks ? QStringLiteral("Ord %1. ").arg(i % 1000).leftJustified(piece, QLatin1Char(' '))
            : i % 40 == 39
                ? QStringLiteral("**fet**").leftJustified(piece - 1, QLatin1Char(' ')) + QLatin1Char('\n')
                : QStringLiteral("ord %1 ").arg(i % 1000).leftJustified(piece, QLatin1Char('x'));
        delta = delta.left(piece);
        chunks.append(UboChunk{UboChunk::TextDelta{QStringLiteral("t"), delta}});
    }
    chunks.append(UboChunk{UboChunk::TextEnd{QStringLiteral("t")}});
    return chunks;
}

// A chat with a question, its message list on screen, and the reply the chunks are folded into.
struct StreamedReply {
    UboChat chat{QStringLiteral("doc"), UboClient(nullptr, nullptr), [] { return QString(); }};
    UboMessageList list{chat};
    const UboMessage question{QStringLiteral("q"),
                              UboMessage::Role::user,
                              {UboPart::text(UboText{QStringLiteral("Sammanfatta"), {}, {}})}};
    UboMessage reply{QStringLiteral("r"), UboMessage::Role::assistant, {}};
    UboMessageBuilder builder;

    StreamedReply()
    {
        list.resize(360, 700);
        list.show();
    }

    // Folds the chunk into the reply and hands the list over as the chat model does.
    void apply(const UboChunk &chunk)
    {
        builder.apply(reply, chunk);
        chat.setMessages({question, reply});
    }

    bool shows(qsizetype replyBytes) const
    {
        return list.messageViews().size() == 2 &&
               list.messageViews()[1]->shownTexts().value(0).size() >= replyBytes - 100;
    }
};

void followReply(benchmark::State &state, int times, bool lineBreaks)
{
    ensureApplication();
    const QList<UboChunk> chunks = replyChunks(kChunks * times, lineBreaks);
    double longestPauseMs = 0;
    for (auto _ : state) {
        StreamedReply stream;
        QElapsedTimer pause;
        for (const UboChunk &chunk : chunks) {
            pause.start();
            stream.apply(chunk);
            QCoreApplication::processEvents();
            longestPauseMs = std::max(longestPauseMs, pause.nsecsElapsed() / 1e6);
        }
        pause.start();
        stream.list.redrawNow();
        QCoreApplication::processEvents();
        longestPauseMs = std::max(longestPauseMs, pause.nsecsElapsed() / 1e6);
        if (!stream.shows(kReplyBytes * times))
            state.SkipWithError("the reply was not shown");
    }
    state.counters["longest_pause_ms"] = longestPauseMs;
}

// One chunk each millisecond; between chunks the event loop runs (redraws included), and a wait
// that ends late tells how long something held the GUI thread.
void followReplyAtNetworkPace(benchmark::State &state)
{
    ensureApplication();
    const QList<UboChunk> chunks = replyChunks(kChunks);
    double longestPauseMs = 0;
    for (auto _ : state) {
        StreamedReply stream;
        QElapsedTimer clock;
        for (const UboChunk &chunk : chunks) {
            clock.start();
            stream.apply(chunk);
            longestPauseMs = std::max(longestPauseMs, clock.nsecsElapsed() / 1e6);
            clock.start();
            QEventLoop wait;
            QTimer::singleShot(1, Qt::PreciseTimer, &wait, &QEventLoop::quit);
            wait.exec();
            longestPauseMs = std::max(longestPauseMs, clock.nsecsElapsed() / 1e6 - 1.0);
        }
        stream.list.redrawNow();
        if (!stream.shows(kReplyBytes))
            state.SkipWithError("the reply was not shown");
    }
    state.counters["longest_pause_ms"] = longestPauseMs;
}

} // namespace

BENCHMARK(followReplyAtNetworkPace)
    ->Name("assistant_pane_50kB/network_pace")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(followReply, once, 1, true)
    ->Name("assistant_pane_50kB/1x")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(followReply, twice, 2, true)
    ->Name("assistant_pane_50kB/2x")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(followReply, one_line, 2, false)
    ->Name("assistant_pane_100kB/one_line")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
