/*
 * Drives UboChat against a scripted service and checks what it shows, which requests it sends and
 * how its turns end. A test usually scripts the answers first, calls the chat, pushes events into
 * the open reply and then waits for a condition, because replies arrive asynchronously. What is
 * checked straight after a call, without a wait, is therefore state that the call itself must set.
 * Much of the suite concerns late answers: text, errors or conversations that arrive after a stop,
 * a switch, a delete or the chat's destruction must change nothing.
 */
#include "AssistantPrinters.h"
#include "ChatHarness.h"

#include "tasks/StartTask.h"

#include "support/StartedTask.h"

#include <gtest/gtest.h>

using namespace assistanttest;
using testsupport::StartedTask;
using Status = UboChat::Status;
using State = UboToolCall::State;

namespace {

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

JSONValue json(const QByteArray &text)
{
    return JSONValue::fromJSON(ServiceJSON::decode(text));
}

// Expected messages are written as JSON and read by the same fromJSON() as stored conversations,
// so parts, states and approvals can be compared as one value.
UboMessage message(const char *text)
{
    return UboMessage::fromJSON(ServiceJSON::decode(QByteArray(text)));
}

// Serves both as the service's answer and, parsed, as the expected message list, so the two can't
// drift apart.
const QByteArray kConversationC2 =
    R"({"id":"c2","title":"Hyra","scope":"document","documentId":"doc-1","messages":[
    {"id":"old-u","role":"user","parts":[{"type":"text","text":"Vem hyr?"}]},
    {"id":"old-a","role":"assistant","parts":[{"type":"text","text":"Anna.","state":"done"}]}]})";

} // namespace

TEST(UboChat, StartsEmptyWithAConversationID)
{
    ChatHarness h;
    EXPECT_TRUE(h.chat->messages().isEmpty());
    EXPECT_EQ(h.chat->status(), Status::ready);
    EXPECT_EQ(h.chat->errorMessage(), std::nullopt);
    EXPECT_EQ(h.chat->runID(), std::nullopt);
    const QString id = h.chat->conversationID();
    // The id is 16 bytes written as 32 lower-case hex digits. fromHex() skips characters that are
    // no hex digits, so an id in another alphabet would decode to fewer bytes.
    EXPECT_EQ(id.size(), 32);
    EXPECT_EQ(id, id.toLower());
    EXPECT_TRUE(QByteArray::fromHex(id.toLatin1()).size() == 16);
    EXPECT_NE(UboChat::makeIdentifier(), UboChat::makeIdentifier());
}

TEST(UboChat, BlankTextAndTextDuringATurnAreIgnored)
{
    ChatHarness h;
    QSignalSpy changes(h.chat.get(), &UboChat::messagesChanged);
    // Text of nothing but white space is dropped before the list is touched, so not even the
    // change signal is emitted.
    h.chat->send(s(" \n\t "));
    EXPECT_TRUE(h.chat->messages().isEmpty());
    EXPECT_EQ(changes.count(), 0);

    // The reply stays open until finishReply(), which keeps the turn running while the second text
    // is sent.
    auto body = h.streamNextChat();
    h.chat->send(s("  Sammanfatta avtalet \n"));
    ASSERT_EQ(h.chat->messages().size(), 1);
    EXPECT_EQ(h.chat->messages()[0].role, UboMessage::Role::user);
    // The text is trimmed before it becomes a message, so the request carries the trimmed form
    // too.
    EXPECT_EQ(ChatHarness::textOf(h.chat->messages()[0]), s("Sammanfatta avtalet"));
    EXPECT_EQ(h.chat->status(), Status::submitted);
    h.chat->send(s("En till"));
    EXPECT_EQ(h.chat->messages().size(), 1);

    body->finishReply();
    ASSERT_TRUE(h.waitUntilReady());
    // A single request shows that the text sent during the turn was dropped, not queued for later.
    EXPECT_EQ(h.chatRequests().size(), 1);
}

TEST(UboChat, TheRequestCarriesTheConversationAndItsContext)
{
    for (const bool withDocument : {true, false}) {
        SCOPED_TRACE(withDocument ? "document" : "workspace");
        ChatHarness h(withDocument ? std::optional<QString>(s("doc-1")) : std::nullopt);
        // The reply ends without an event, so no assistant message is added and the list still
        // equals what was sent when the body is compared below.
        h.streamNextChat()->finishReply();
        h.chat->send(s("Hej"));
        // Read before the wait, because the run id is cleared when the turn ends.
        const QString runID = *h.chat->runID();
        ASSERT_TRUE(h.waitUntilReady());
        // One turn asks for the workspace once.
        EXPECT_EQ(h.workspaceCalls, 1);
        const JSONValue body = h.chatBody(0);
        EXPECT_EQ(body.member(s("messages")),
                  JSONValue::array({JSONValue::fromJSON(h.chat->messages()[0].toJSON())}));
        EXPECT_EQ(body.member(s("context")),
                  json(withDocument
                           ? R"({"payload":{"scope":"document","documentId":"doc-1"},
                                          "workspaceId":"ws-1","workspaceSlug":""})"
                           : R"({"payload":{"scope":"workspace"},"workspaceId":"ws-1","workspaceSlug":""})"));
        EXPECT_EQ(body.stringMember(s("conversationId")), h.chat->conversationID());
        EXPECT_EQ(body.stringMember(s("runId")), runID);
    }
}

TEST(UboChat, AStreamedTurnWithAnApprovalContinuesTheSameMessage)
{
    ChatHarness h;
    // Counts status changes over the first turn; the count is checked before the approval starts a
    // second one.
    QSignalSpy statuses(h.chat.get(), &UboChat::statusChanged);
    auto first = h.streamNextChat();
    h.chat->send(s("Skicka avtalet till Anna"));
    EXPECT_EQ(h.chat->status(), Status::submitted);

    // The id in the start event becomes the id of the assistant message, in place of one made by
    // the client.
    first->sendEvent(R"({"type":"start","messageId":"srv-a1"})");
    first->sendEvent(R"({"type":"start-step"})");
    first->sendEvent(textStart("t1"));
    first->sendEvent(textDelta("t1", "Jag skickar "));
    // The reply is shown while it streams.
    ASSERT_TRUE(h.waitFor([&] { return h.replyText() == s("Jag skickar "); }));
    EXPECT_EQ(h.chat->status(), Status::streaming);
    ASSERT_EQ(h.chat->messages().size(), 2);
    EXPECT_EQ(h.chat->messages()[1].id, s("srv-a1"));

    // A further delta for t1 is appended to the same text part: "Jag skickar " and "det nu."
    // become one text, which text-end then marks as done.
    first->sendEvent(textDelta("t1", "det nu."));
    first->sendEvent(textEnd("t1"));
    first->sendEvent(
        R"({"type":"tool-input-available","toolCallId":"c1","toolName":"sendDocument","input":{"to":"Anna"}})");
    // Finds its tool part by toolCallId c1. The approval has an id of its own, ap1, and that is
    // the one the answer below must name.
    first->sendEvent(R"({"type":"tool-approval-request","approvalId":"ap1","toolCallId":"c1"})");
    first->sendEvent(R"({"type":"finish-step"})");
    first->sendEvent(R"({"type":"finish"})");
    first->sendEvent("[DONE]");
    first->finishReply();
    ASSERT_TRUE(h.waitUntilReady());
    EXPECT_EQ(h.chat->runID(), std::nullopt);
    EXPECT_EQ(h.chat->errorMessage(), std::nullopt);
    ASSERT_EQ(h.chat->messages().size(), 2);
    // start-step leaves a step-start part behind, while finish-step and finish leave none, so the
    // message has three parts: step, text and tool.
    EXPECT_EQ(h.chat->messages()[1],
              message(R"({"id":"srv-a1","role":"assistant","parts":[{"type":"step-start"},
                  {"type":"text","text":"Jag skickar det nu.","state":"done"},
                  {"type":"tool-sendDocument","toolCallId":"c1","state":"approval-requested","input":{"to":"Anna"},
                   "approval":{"id":"ap1"}}]})"));
    EXPECT_EQ(statuses.count(), 3); // submitted, streaming, ready

    // Scripted before the approval is answered, because respondToApproval() starts the next turn
    // by itself.
    auto second = h.streamNextChat();
    h.chat->respondToApproval(s("ap1"), true);
    EXPECT_EQ(h.chat->status(), Status::submitted);
    // The answer is written into the tool part at once: its state goes from approval-requested to
    // approval-responded, and the approval gains "approved":true.
    const UboMessage answered = message(R"({"id":"srv-a1","role":"assistant","parts":[{"type":"step-start"},
        {"type":"text","text":"Jag skickar det nu.","state":"done"},
        {"type":"tool-sendDocument","toolCallId":"c1","state":"approval-responded","input":{"to":"Anna"},
         "approval":{"id":"ap1","approved":true}}]})");
    EXPECT_EQ(h.chat->messages()[1], answered);
    // The request leaves some time after the call, so its body can't be read until it has reached
    // the service.
    ASSERT_TRUE(h.waitFor([&] { return h.chatRequests().size() == 2; }));
    const JSONValue body = h.chatBody(1);
    // The assistant message goes out with the approval in it; that is how the service learns of
    // the decision.
    EXPECT_EQ(body.member(s("messages")),
              JSONValue::array({JSONValue::fromJSON(h.chat->messages()[0].toJSON()),
                                JSONValue::fromJSON(answered.toJSON())}));
    // A continued turn is a new run in the same conversation: the run id changes and the
    // conversation id stays.
    EXPECT_NE(body.stringMember(s("runId")), h.chatBody(0).stringMember(s("runId")));
    EXPECT_EQ(body.stringMember(s("conversationId")), h.chatBody(0).stringMember(s("conversationId")));

    // This stream has no start event, yet its events must land in the message that is already
    // there. The output finds the tool part of the earlier turn by c1.
    second->sendEvent(R"({"type":"tool-output-available","toolCallId":"c1","output":{"sent":true}})");
    second->sendEvent(R"({"type":"start-step"})");
    second->sendEvent(textStart("t2"));
    second->sendEvent(textDelta("t2", " Klart."));
    second->sendEvent(textEnd("t2"));
    second->finishReply();
    ASSERT_TRUE(h.waitUntilReady());
    ASSERT_EQ(h.chat->messages().size(), 2);
    // The tool part is updated in place and keeps its approval; the new step and its text follow
    // it, which makes five parts in one message.
    EXPECT_EQ(h.chat->messages()[1],
              message(R"({"id":"srv-a1","role":"assistant","parts":[{"type":"step-start"},
                  {"type":"text","text":"Jag skickar det nu.","state":"done"},
                  {"type":"tool-sendDocument","toolCallId":"c1","state":"output-available","input":{"to":"Anna"},
                   "output":{"sent":true},"approval":{"id":"ap1","approved":true}},
                  {"type":"step-start"},{"type":"text","text":" Klart.","state":"done"}]})"));
}

// These two events carry no content, so the user's message must stay alone in the list; otherwise
// an empty reply would be shown.
TEST(UboChat, AStreamOfOnlyStartAndFinishAddsNoMessage)
{
    ChatHarness h;
    auto body = h.streamNextChat();
    h.chat->send(s("Hej"));
    body->sendEvent(R"({"type":"start"})");
    body->sendEvent(R"({"type":"finish"})");
    body->finishReply();
    ASSERT_TRUE(h.waitUntilReady());
    EXPECT_EQ(h.chat->messages().size(), 1);
}

TEST(UboChat, StopEndsTheTurnAtOnceCancelsTheRunAndKeepsTheReply)
{
    ChatHarness h;
    auto body = h.streamReply(s("Skriv en lång text"), "Det var en gång");
    // Taken while the turn runs, since stop() clears the run id and the cancel request must name
    // this one.
    const QString runID = *h.chat->runID();
    const QList<UboMessage> before = h.chat->messages();

    h.chat->stop();
    // Status and run id are checked without a wait: stop() must end the turn itself and not wait
    // for the service.
    EXPECT_EQ(h.chat->status(), Status::ready);
    EXPECT_EQ(h.chat->runID(), std::nullopt);
    // The cancel request and the closing of the connection happen in the background, so both are
    // waited for.
    EXPECT_TRUE(h.waitFor([&] { return h.cancelRequests(runID).size() == 1; }));
    EXPECT_TRUE(body->waitUntilClientGone());
    // What the server still sends reaches nobody.
    body->sendEvent(textDelta("t", " en prinsessa"));
    body->finishReply();
    h.waitFor([&] { return body->clientGone(); });
    EXPECT_EQ(h.chat->messages(), before);
    // No text-end came before the stop, so the part keeps the state "streaming"; stopping doesn't
    // mark it as done.
    EXPECT_EQ(h.chat->messages().constLast().parts[0].asText()->state, s("streaming"));
    EXPECT_EQ(h.chat->errorMessage(), std::nullopt);

    // Stopping when nothing runs changes nothing and cancels nothing.
    h.chat->stop();
    // Still one cancel request for the run, the one from the first stop.
    EXPECT_EQ(
        h.service
            .requests(QStringLiteral("POST"), AssistantHarness::api(s("ai/runs/") + runID + s("/cancel")))
            .size(),
        1);
}

TEST(UboChat, StopBeforeTheAnswerCancelsTheRequest)
{
    ChatHarness h;
    // The chat request gets a 401 and the refresh takes 200 ms, which leaves time to stop the turn
    // between the refusal and the repeat.
    h.service.unauthorizedOnce(QStringLiteral("POST"), AssistantHarness::chatPath());
    h.answerRefreshWith(s("a1"), s("r1"), std::chrono::milliseconds(200));
    auto body = h.streamNextChat();
    h.chat->send(s("Hej"));
    const QString runID = *h.chat->runID();
    ASSERT_TRUE(h.service.waitForRequests(2)); // the chat request and the refresh
    h.chat->stop();
    EXPECT_EQ(h.chat->status(), Status::ready);
    // The shared refresh completes for others; the stopped turn sends no repeat.
    ASSERT_TRUE(h.waitFor([&] { return h.tokens.accessToken() == s("a1"); }));
    ASSERT_TRUE(h.waitFor([&] { return h.cancelRequests(runID).size() == 1; }));
    // The one request is the refused one. A turn that didn't notice the stop would send a second
    // when the new token arrives.
    EXPECT_EQ(h.chatRequests().size(), 1);
    EXPECT_EQ(h.chat->errorMessage(), std::nullopt);
}

TEST(UboChat, A401IsRefreshedOnceDuringATurn)
{
    ChatHarness h;
    h.service.unauthorizedOnce(QStringLiteral("POST"), AssistantHarness::chatPath());
    h.answerRefreshWith(s("a1"), s("r1"));
    // The 401 is used up by the first request, so this stream answers the repeat. Its events can
    // be written before the turn starts.
    auto body = h.streamNextChat();
    body->sendEvent(textStart("t"));
    body->sendEvent(textDelta("t", "Hej!"));
    body->finishReply();
    h.chat->send(s("Hej"));
    ASSERT_TRUE(h.waitUntilReady());
    EXPECT_EQ(h.replyText(), s("Hej!"));
    EXPECT_EQ(h.chat->errorMessage(), std::nullopt);
    EXPECT_EQ(h.service.count(QStringLiteral("POST"), AssistantHarness::api(s("auth/refresh"))), 1);
    // Two requests are expected, the refused one and its repeat, and the repeat must carry the
    // token that the refresh returned.
    ASSERT_EQ(h.chatRequests().size(), 2);
    EXPECT_EQ(h.chatRequests()[1].header("Authorization"), QByteArray("Bearer a1"));
}

TEST(UboChat, FailuresEndTheTurnWithTheirTextAndKeepWhatArrived)
{
    const struct {
        const char *name;
        // Sets up the service before the turn starts, so the failure is in place when the request
        // arrives.
        std::function<void(ChatHarness &)> script;
        QString shown;
        // What replyText() gives afterwards. "Hej" is the question sent below: no assistant
        // message was added in those cases.
        QString reply;
    } cases[] = {
        {"refused with an error body",
         [](ChatHarness &h) {
             // The body holds both "error" and "message"; the text of "error" is the one shown.
             h.service.once(
                 QStringLiteral("POST"), AssistantHarness::chatPath(),
                 FakeResponse::json(400, R"({"error":"Frågan kunde inte besvaras","message":"bad"})"));
         },
         s("Frågan kunde inte besvaras"), s("Hej")},
        {"the connection drops mid-stream",
         [](ChatHarness &h) {
             // Text that came before the break stays in the list, so the reply is "Halva" and not
             // the question.
             auto body = h.streamNextChat();
             body->sendEvent(textStart("t"));
             body->sendEvent(textDelta("t", "Halva"));
             body->drop();
         },
         s("Svaret från mirvo gick inte att läsa."), s("Halva")},
        {"a rejected refresh",
         [](ChatHarness &h) {
             // Both the turn and the refresh are refused, so there is no token to repeat with and
             // the user is told to log in again.
             h.service.once(QStringLiteral("POST"), AssistantHarness::chatPath(), FakeResponse::empty(401));
             h.service.on(QStringLiteral("POST"), AssistantHarness::api(s("auth/refresh")),
                          FakeResponse::empty(401));
         },
         s("Du har loggats ut. Logga in igen."), s("Hej")},
        // Successes that are no event stream (a proxy's page, the service's JSON, nothing at all):
        // the answer could not be read, which is no lost connection.
        {"a page with 200",
         [](ChatHarness &h) {
             // The status alone isn't enough for success: a 200 whose content is no event stream
             // must end the turn with an error.
             FakeResponse page = FakeResponse::json(200, "<html><body>Logga in på nätverket</body></html>");
             page.contentType = "text/html; charset=utf-8";
             h.service.once(QStringLiteral("POST"), AssistantHarness::chatPath(), page);
         },
         s("Svaret från mirvo gick inte att läsa."), s("Hej")},
        {"JSON with 200",
         [](ChatHarness &h) {
             h.service.once(QStringLiteral("POST"), AssistantHarness::chatPath(),
                            FakeResponse::json(200, R"({"answer":"Hej"})"));
         },
         s("Svaret från mirvo gick inte att läsa."), s("Hej")},
        {"an empty 200",
         [](ChatHarness &h) {
             h.service.once(QStringLiteral("POST"), AssistantHarness::chatPath(), FakeResponse::empty(200));
         },
         s("Svaret från mirvo gick inte att läsa."), s("Hej")},
        {"204",
         [](ChatHarness &h) {
             h.service.once(QStringLiteral("POST"), AssistantHarness::chatPath(), FakeResponse::empty(204));
         },
         s("Svaret från mirvo gick inte att läsa."), s("Hej")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ChatHarness h;
        c.script(h);
        h.chat->send(s("Hej"));
        // A failed turn also returns to ready, so the user can send again; the failure shows in
        // errorMessage() alone.
        ASSERT_TRUE(h.waitUntilReady());
        EXPECT_EQ(h.chat->errorMessage(), c.shown);
        EXPECT_EQ(h.chat->runID(), std::nullopt);
        EXPECT_EQ(h.replyText(), c.reply);
    }
}

TEST(UboChat, AnErrorChunkIsShownAndTheTurnRunsToItsEnd)
{
    ChatHarness h;
    auto body = h.streamNextChat();
    h.chat->send(s("Hej"));
    body->sendEvent(textStart("t"));
    body->sendEvent(textDelta("t", "Först"));
    // The error text is itself JSON inside a JSON string; its "error" member is what the user
    // sees.
    body->sendEvent(R"({"type":"error","errorText":"{\"error\":\"Verktyget svarade inte\"}"})");
    ASSERT_TRUE(h.waitFor([&] { return h.chat->errorMessage().has_value(); }));
    // An error event doesn't end the turn. The delta after it is still appended, which gives
    // "Först sedan".
    EXPECT_EQ(h.chat->status(), Status::streaming);
    body->sendEvent(textDelta("t", " sedan"));
    body->finishReply();
    ASSERT_TRUE(h.waitUntilReady());
    EXPECT_EQ(h.chat->errorMessage(), s("Verktyget svarade inte"));
    EXPECT_EQ(h.replyText(), s("Först sedan"));

    // The next turn clears it.
    h.streamNextChat()->finishReply();
    h.chat->send(s("Igen"));
    // Checked before the wait: send() itself clears the old error, whatever the new reply brings.
    EXPECT_EQ(h.chat->errorMessage(), std::nullopt);
    ASSERT_TRUE(h.waitUntilReady());
}

TEST(UboChat, OpeningAnotherConversationWhileATurnStreamsShowsExactlyItsMessages)
{
    ChatHarness h;
    auto body = h.streamReply(s("Första frågan"), "Svar på");
    // Kept from before the switch, because opening stops the turn and clears its run id.
    const QString runID = *h.chat->runID();

    h.service.on(QStringLiteral("GET"), AssistantHarness::api(s("ai/conversations/c2")),
                 FakeResponse::json(200, kConversationC2));
    StartedTask<void> opening(h.chat->openConversation(s("c2")));
    EXPECT_EQ(h.chat->status(), Status::ready); // stopped before the fetch
    ASSERT_TRUE(opening.finish());
    // Late text for the turn that was stopped; it must not end up in the conversation just opened.
    body->sendEvent(textDelta("t", " den första"));
    body->finishReply();
    EXPECT_TRUE(body->waitUntilClientGone());
    EXPECT_TRUE(h.waitFor([&] { return h.cancelRequests(runID).size() == 1; }));

    EXPECT_EQ(h.chat->conversationID(), s("c2"));
    // The whole list is compared, so a leftover message from the first conversation would fail the
    // test as well as a late delta.
    EXPECT_EQ(h.chat->messages(), UboConversation::fromJSON(ServiceJSON::decode(kConversationC2)).messages);
    EXPECT_EQ(h.chat->status(), Status::ready);
    EXPECT_EQ(h.chat->errorMessage(), std::nullopt);
}

TEST(UboChat, ATurnBegunWhileAConversationOpensNeverWritesIntoIt)
{
    ChatHarness h;
    // The fetch is answered only when the test releases it.
    auto fetched = std::make_shared<FakeStream>();
    h.service.on(QStringLiteral("GET"), AssistantHarness::api(s("ai/conversations/c2")),
                 FakeResponse::streamed(fetched));
    StartedTask<void> opening(h.chat->openConversation(s("c2")));
    // Makes sure the fetch is under way before the new turn starts; otherwise the order under test
    // wouldn't be certain.
    ASSERT_TRUE(h.service.waitForRequests(1));

    // openConversation() stopped what ran before it, but this turn starts after that, so it must
    // be cut off when the conversation arrives.
    auto body = h.streamReply(s("Ny fråga"), "Svar");

    fetched->send(kConversationC2);
    fetched->finish();
    ASSERT_TRUE(opening.finish());
    const QList<UboMessage> opened = UboConversation::fromJSON(ServiceJSON::decode(kConversationC2)).messages;
    EXPECT_EQ(h.chat->messages(), opened);

    // Both a late delta and a late error are sent, since either would show in the opened
    // conversation if the old turn were still connected to it.
    body->sendEvent(textDelta("t", " som kom sent"));
    body->sendEvent(R"({"type":"error","errorText":"sent fel"})");
    body->finishReply();
    ASSERT_TRUE(h.waitUntilReady());
    EXPECT_EQ(h.chat->messages(), opened);
    EXPECT_EQ(h.chat->errorMessage(), std::nullopt);
}

TEST(UboChat, OfTwoOpensTheLaterOneWins)
{
    ChatHarness h;
    // Holds back the answer for c1 until c2 has been opened, so the answers arrive in the opposite
    // order to the calls.
    auto slow = std::make_shared<FakeStream>();
    h.service.on(QStringLiteral("GET"), AssistantHarness::api(s("ai/conversations/c1")),
                 FakeResponse::streamed(slow));
    h.service.on(QStringLiteral("GET"), AssistantHarness::api(s("ai/conversations/c2")),
                 FakeResponse::json(200, kConversationC2));
    StartedTask<void> first(h.chat->openConversation(s("c1")));
    StartedTask<void> second(h.chat->openConversation(s("c2")));
    ASSERT_TRUE(second.finish());
    // An empty conversation, so accepting it would show at once: the list would hold 0 messages
    // instead of the 2 from c2.
    slow->send(R"({"id":"c1","scope":"workspace","messages":[]})");
    slow->finish();
    // The open that lost still finishes without an error; its result is just not used.
    ASSERT_TRUE(first.finish());
    EXPECT_EQ(h.chat->conversationID(), s("c2"));
    EXPECT_EQ(h.chat->messages().size(), 2);
}

TEST(UboChat, AFailedOpenKeepsTheStoppedConversationAndShowsTheError)
{
    ChatHarness h;
    auto body = h.streamReply(s("Fråga"), "Svar");
    // The partial reply is part of this list, so the comparison below shows that a failed open
    // doesn't lose it.
    const QList<UboMessage> before = h.chat->messages();
    const QString conversation = h.chat->conversationID();

    h.service.on(QStringLiteral("GET"), AssistantHarness::api(s("ai/conversations/gone")),
                 FakeResponse::json(404, R"({"message":"Konversationen finns inte"})"));
    // The turn is stopped before the fetch, so even a failed open leaves the chat ready, with the
    // old conversation id and messages.
    testsupport::await(h.chat->openConversation(s("gone")));
    EXPECT_EQ(h.chat->errorMessage(), s("Konversationen finns inte"));
    EXPECT_EQ(h.chat->messages(), before);
    EXPECT_EQ(h.chat->conversationID(), conversation);
    EXPECT_EQ(h.chat->status(), Status::ready);
}

TEST(UboChat, DeletingConversations)
{
    ChatHarness h;
    const QString open = h.chat->conversationID();
    const auto summary = [](const QString &id) {
        return UboConversationSummary{id, {}, QStringLiteral("workspace"),    {},
                                      {}, {}, QDateTime::currentDateTimeUtc()};
    };
    // History and messages are set directly, so the test needs no list request and no turn. The
    // open conversation stands between two others.
    h.chat->setHistory({summary(s("x")), summary(open), summary(s("y"))});
    h.chat->setMessages({message(R"({"id":"u","role":"user","parts":[]})")});
    h.service.on(QStringLiteral("DELETE"), AssistantHarness::api(s("ai/conversations/x")),
                 FakeResponse::empty(204));
    h.service.on(QStringLiteral("DELETE"), AssistantHarness::api(s("ai/conversations/") + open),
                 FakeResponse::empty(204));
    h.service.on(QStringLiteral("DELETE"), AssistantHarness::api(s("ai/conversations/y")),
                 FakeResponse::json(500, R"({"message":"Kunde inte ta bort"})"));

    // Deleting a conversation that isn't open removes its entry and leaves the open messages and
    // id alone.
    testsupport::await(h.chat->deleteConversation(s("x")));
    EXPECT_EQ(h.chat->history().size(), 2);
    EXPECT_EQ(h.chat->messages().size(), 1);
    EXPECT_EQ(h.chat->conversationID(), open);

    // When the service refuses, the entry stays in the history and the service's text is shown.
    testsupport::await(h.chat->deleteConversation(s("y")));
    EXPECT_EQ(h.chat->history().size(), 2);
    EXPECT_EQ(h.chat->errorMessage(), s("Kunde inte ta bort"));

    // Deleting the open conversation also empties the chat, clears the error left by "y" and gives
    // a fresh id, so the next text can't go to the deleted conversation.
    testsupport::await(h.chat->deleteConversation(open));
    ASSERT_EQ(h.chat->history().size(), 1);
    EXPECT_EQ(h.chat->history()[0].id, s("y"));
    EXPECT_TRUE(h.chat->messages().isEmpty());
    EXPECT_EQ(h.chat->errorMessage(), std::nullopt);
    EXPECT_NE(h.chat->conversationID(), open);
    EXPECT_EQ(h.chat->conversationID().size(), 32);
}

TEST(UboChat, DeletingTheOpenConversationStopsItsTurn)
{
    ChatHarness h;
    auto body = h.streamNextChat();
    h.chat->send(s("Fråga"));
    const QString runID = *h.chat->runID();
    body->sendEvent(textStart("t"));
    // A text-start without a delta is enough to move the turn to streaming.
    ASSERT_TRUE(h.waitFor([&] { return h.chat->status() == Status::streaming; }));
    h.service.on(QStringLiteral("DELETE"),
                 AssistantHarness::api(s("ai/conversations/") + h.chat->conversationID()),
                 FakeResponse::empty(204));
    // The delete has to end the running turn as stop() does: the connection closes and the run is
    // cancelled on the service.
    testsupport::await(h.chat->deleteConversation(h.chat->conversationID()));
    EXPECT_EQ(h.chat->status(), Status::ready);
    EXPECT_TRUE(h.chat->messages().isEmpty());
    EXPECT_TRUE(body->waitUntilClientGone());
    EXPECT_TRUE(h.waitFor([&] { return h.cancelRequests(runID).size() == 1; }));
}

TEST(UboChat, DestroyingTheChatAbortsTheReplyAndNothingReachesIt)
{
    ChatHarness h;
    auto body = h.streamReply(s("Fråga"), "Svar");
    body->sendEvent(textDelta("t", " mer"));
    // Destroys the chat while its reply is open. Closing the connection is then up to the
    // destruction, as no stop() was called.
    h.chat.reset();
    EXPECT_TRUE(body->waitUntilClientGone());
    body->sendEvent(textDelta("t", " ännu mer"));
    body->finishReply();
    h.waitFor([&] { return body->clientGone(); });
    // Carries out deletions that deleteLater() has postponed, so trouble in them shows up inside
    // this test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Destroyed while the request waits for its head.
    ChatHarness early;
    auto held = early.streamNextChat();
    early.chat->send(s("Fråga"));
    // The request must have reached the service first; otherwise the chat would be destroyed
    // before there was anything to abort.
    ASSERT_TRUE(early.service.waitForRequests(1));
    early.chat.reset();
    EXPECT_TRUE(held->waitUntilClientGone());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(UboChat, AnOpenOrDeleteAnsweredAfterTheChatIsDestroyedReachesNothing)
{
    const struct {
        const char *name;
        QString method;
        // Takes the chat by reference, and the task it returns outlives that chat in the loop
        // below.
        std::function<QCoro::Task<>(UboChat &)> call;
        QByteArray answer;
    } cases[] = {
        {"open", QStringLiteral("GET"), [](UboChat &chat) { return chat.openConversation(s("c2")); },
         kConversationC2},
        {"delete", QStringLiteral("DELETE"), [](UboChat &chat) { return chat.deleteConversation(s("c2")); },
         R"({"success":true})"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ChatHarness h;
        auto answer = std::make_shared<FakeStream>();
        h.service.on(c.method, AssistantHarness::api(s("ai/conversations/c2")),
                     FakeResponse::streamed(answer));
        StartedTask<void> call(c.call(*h.chat));
        ASSERT_TRUE(h.service.waitForRequests(1));
        // The task is now waiting for its answer. When it resumes the chat is gone, so it must
        // find that out before it touches a member.
        h.chat.reset();
        answer->send(c.answer);
        answer->finish();
        // The task must still run to its end, and without an exception, so that whoever awaits it
        // isn't left hanging.
        ASSERT_TRUE(call.finish());
        EXPECT_TRUE(call.succeeded());
    }
}
