#include "AssistantPrinters.h"
#include "ChatHarness.h"

#include <gtest/gtest.h>

using namespace assistanttest;
using Status = UboChat::Status;
using State = UboToolCall::State;

namespace {

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

UboMessage message(const QByteArray &text)
{
    return UboMessage::fromJSON(ServiceJSON::decode(text));
}

const UboMessage kQuestion =
    message(R"({"id":"u","role":"user","parts":[{"type":"text","text":"Skicka båda"}]})");

// An assistant message whose last step holds the given tool parts.
UboMessage assistantWith(const QByteArray &lastStepParts)
{
    return message(R"({"id":"a","role":"assistant","parts":[
        {"type":"tool-old","toolCallId":"c0","state":"approval-requested","approval":{"id":"old"}},
        {"type":"step-start"},)" +
                   lastStepParts + "]}");
}

const QByteArray kTwoRequests =
    R"({"type":"tool-send","toolCallId":"c1","state":"approval-requested","input":{},"approval":{"id":"ap1"}},
       {"type":"text","text":"Två utskick väntar."},
       {"type":"tool-send","toolCallId":"c2","state":"approval-requested","input":{},"approval":{"id":"ap2"}})";

State stateOf(const UboChat &chat, const char *callID)
{
    for (const UboPart &part : chat.messages().constLast().parts) {
        if (const UboToolCall *call = part.asTool(); call && call->toolCallId == s(callID))
            return call->state;
    }
    ADD_FAILURE() << "no tool part " << callID;
    return State::inputStreaming;
}

} // namespace

TEST(UboChatApproval, ATurnBeginsOnlyWhenTheLastStepIsSettled)
{
    ChatHarness h;
    h.chat->setMessages({kQuestion, assistantWith(kTwoRequests)});
    h.streamNextChat()->finishReply();

    h.chat->respondToApproval(s("ap1"), true);
    EXPECT_EQ(stateOf(*h.chat, "c1"), State::approvalResponded);
    EXPECT_EQ(h.chat->status(), Status::ready);
    EXPECT_EQ(h.chat->runID(), std::nullopt);

    h.chat->respondToApproval(s("ap2"), false);
    EXPECT_EQ(h.chat->status(), Status::submitted);
    ASSERT_TRUE(h.waitUntilReady());
    ASSERT_EQ(h.chatRequests().size(), 1);
    const JSONValue sent = *h.chatBody(0).member(s("messages"));
    ASSERT_EQ(sent.toArray().size(), 2u);
    const UboMessage answered = UboMessage::fromJSON(sent.toArray()[1].toJSON());
    EXPECT_EQ(answered, h.chat->messages()[1]);
    EXPECT_EQ(answered.parts[2].asTool()->approval, (UboToolCall::Approval{s("ap1"), true, {}}));
    EXPECT_EQ(answered.parts[4].asTool()->approval, (UboToolCall::Approval{s("ap2"), false, {}}));
    EXPECT_TRUE(answered.parts[4].asTool()->isDenied());
    // The earlier step's open request is not part of the decision and stays as it was.
    EXPECT_EQ(answered.parts[0].asTool()->state, State::approvalRequested);
}

TEST(UboChatApproval, SettledAndUnsettledLastSteps)
{
    const struct {
        const char *name;
        QByteArray lastStep;
        const char *answer;
        bool turn;
    } cases[] = {
        {"an answer matching no part still sends a settled step with an answered call",
         R"({"type":"tool-a","toolCallId":"c1","state":"approval-responded","approval":{"id":"x","approved":true}},
            {"type":"tool-b","toolCallId":"c2","state":"output-available","output":1})",
         "nobody", true},
        {"a tool still running holds the turn",
         R"({"type":"tool-a","toolCallId":"c1","state":"approval-requested","approval":{"id":"ap1"}},
            {"type":"tool-b","toolCallId":"c2","state":"input-available","input":1})",
         "ap1", false},
        {"preliminary output is not settled",
         R"({"type":"tool-a","toolCallId":"c1","state":"approval-requested","approval":{"id":"ap1"}},
            {"type":"tool-b","toolCallId":"c2","state":"output-available","output":1,"preliminary":true})",
         "ap1", false},
        {"errors and denials are settled",
         R"({"type":"tool-a","toolCallId":"c1","state":"approval-requested","approval":{"id":"ap1"}},
            {"type":"tool-b","toolCallId":"c2","state":"output-error","errorText":"x"},
            {"type":"tool-c","toolCallId":"c3","state":"output-denied"})",
         "ap1", true},
        {"a settled step without an answered call sends nothing",
         R"({"type":"tool-b","toolCallId":"c2","state":"output-available","output":1})", "nobody", false},
        {"a message ending in a step marker has an empty last step",
         R"({"type":"tool-a","toolCallId":"c1","state":"approval-requested","approval":{"id":"ap1"}},
            {"type":"step-start"})",
         "ap1", false},
        {"a step without tool calls sends nothing", R"({"type":"text","text":"Bara text"})", "ap1", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ChatHarness h;
        h.chat->setMessages({kQuestion, assistantWith(c.lastStep)});
        h.streamNextChat()->finishReply();
        h.chat->respondToApproval(s(c.answer), true);
        EXPECT_EQ(h.chat->status(), c.turn ? Status::submitted : Status::ready);
        ASSERT_TRUE(h.waitUntilReady());
        EXPECT_EQ(h.chatRequests().size(), c.turn ? 1 : 0);
    }
}

TEST(UboChatApproval, AMessageWithoutStepMarkersIsOneStep)
{
    ChatHarness h;
    h.chat->setMessages({kQuestion, message(R"({"id":"a","role":"assistant","parts":[
        {"type":"tool-a","toolCallId":"c1","state":"approval-requested","approval":{"id":"ap1"}}]})")});
    h.streamNextChat()->finishReply();
    h.chat->respondToApproval(s("ap1"), false);
    EXPECT_EQ(h.chat->status(), Status::submitted);
    ASSERT_TRUE(h.waitUntilReady());
}

TEST(UboChatApproval, AnswersAreIgnoredWhileATurnRunsOrWithoutAnAssistantMessage)
{
    ChatHarness h;
    h.chat->setMessages({kQuestion});
    h.chat->respondToApproval(s("ap1"), true);
    EXPECT_EQ(h.chat->messages(), QList<UboMessage>{kQuestion});

    const UboMessage waiting = assistantWith(kTwoRequests);
    h.chat->setMessages({kQuestion, waiting});
    auto body = h.streamNextChat();
    h.chat->send(s("Nej vänta")); // the last message is the user's now
    h.chat->respondToApproval(s("ap1"), true);
    EXPECT_EQ(h.chat->messages()[1], waiting);
    body->finishReply();
    ASSERT_TRUE(h.waitUntilReady());
}
