// A chat over the fake service: the assistant harness, one UboChat on its client and helpers that
// turn the event loop until the chat reaches a state, so tests follow the turn by its signals.
#pragma once

#include "AssistantHarness.h"

#include "assistant/UboChat.h"
#include "service/JSONCoding.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace assistanttest {

struct ChatHarness : AssistantHarness {
    int workspaceCalls = 0;
    std::unique_ptr<UboChat> chat;

    explicit ChatHarness(std::optional<QString> documentID = QStringLiteral("doc-1"))
    {
        signIn(QStringLiteral("a0"), QStringLiteral("r0"));
        chat = std::make_unique<UboChat>(documentID, ubo, [this] {
            ++workspaceCalls;
            return QStringLiteral("ws-1");
        });
    }

    bool waitFor(const std::function<bool()> &condition) { return testsupport::runUntil(condition); }
    bool waitUntilReady()
    {
        return waitFor([this] { return chat->status() == UboChat::Status::ready; });
    }

    // Sends `question` and streams the start of a text reply until the chat shows `shown`; the answer
    // stays open for the test.
    std::shared_ptr<testsupport::FakeStream> streamReply(const QString &question, const QByteArray &shown)
    {
        auto body = streamNextChat();
        chat->send(question);
        body->sendEvent(textStart("t"));
        body->sendEvent(textDelta("t", shown));
        EXPECT_TRUE(waitFor([&] { return replyText() == QString::fromUtf8(shown); }));
        return body;
    }

    // The body of the n-th chat request, parsed.
    JSONValue chatBody(qsizetype n) const
    {
        return JSONValue::fromJSON(ServiceJSON::decode(chatRequests().at(n).body));
    }

    QList<testsupport::RecordedRequest> cancelRequests(const QString &runID) const
    {
        return service.requests(QStringLiteral("POST"),
                                api(QStringLiteral("ai/runs/") + runID + QStringLiteral("/cancel")));
    }

    // The text of the message's text parts, joined.
    static QString textOf(const UboMessage &message)
    {
        QString text;
        for (const UboPart &part : message.parts) {
            if (const UboText *t = part.asText())
                text += t->text;
        }
        return text;
    }
    QString replyText() const
    {
        return chat->messages().isEmpty() ? QString() : textOf(chat->messages().constLast());
    }
};

} // namespace assistanttest
