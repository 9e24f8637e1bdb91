#include "PaneTestSupport.h"

#include "assistant/ChatHarness.h"
#include "assistantpane/UboChatPanel.h"
#include "assistantpane/UboComposerField.h"
#include "assistantpane/UboMessageList.h"
#include "assistantpane/UboPanelView.h"
#include "assistantpane/UboSignedOutView.h"

#include "support/service/SessionHarness.h"

#include <QPushButton>

using namespace panetest;
using testsupport::FakeResponse;
using testsupport::FakeStream;
using testsupport::SessionHarness;

namespace {

const QString kMePath = SessionHarness::api(QStringLiteral("me"));
const QString kChatPath = SessionHarness::api(QStringLiteral("ai/chat"));

QByteArray meJSON(const QString &workspaceId)
{
    return QStringLiteral(R"({"userId":"u-1","email":"anna@example.se","name":"Anna Berg",
      "workspace":{"id":"%1","slug":"s-%1","name":"Arbetsyta %1","color":"#336699","icon":"briefcase","permissions":[]},
      "organization":{"id":"o-1","name":"Berg Group","packageId":"p"},
      "workspaces":[
        {"id":"w-1","name":"Berg AB","slug":"s-w-1","organizationId":"o-1","organizationName":"Berg Group","isCurrent":false,"color":"#1","icon":"i"},
        {"id":"w-2","name":"Berg Fast","slug":"s-w-2","organizationId":"o-1","organizationName":"Berg Group","isCurrent":false,"color":"#2","icon":"i"}]})")
        .arg(workspaceId)
        .toUtf8();
}

// The workspace a chat request's body names.
std::optional<QString> workspaceOf(const testsupport::RecordedRequest &request)
{
    const JSONValue body = JSONValue::fromJSON(ServiceJSON::decode(request.body));
    const std::optional<JSONValue> context = body.member(QStringLiteral("context"));
    return context ? context->stringMember(QStringLiteral("workspaceId")) : std::nullopt;
}

struct PaneHarness : SessionHarness {
    std::unique_ptr<UboPanelView> pane;

    void makePane(std::optional<QString> documentServerID, UboChat *injected = nullptr)
    {
        pane = std::make_unique<UboPanelView>(std::move(documentServerID), injected, *session);
        pane->resize(360, 640);
        pane->show();
    }
    ~PaneHarness()
    {
        pane.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QPushButton *signInButton() const { return pane->signedOutView()->findChild<QPushButton *>(); }
};

} // namespace

TEST(UboPanelView, SignedOutItOffersTheSignIn)
{
    PaneHarness h;
    h.open();
    ASSERT_EQ(h.session->state(), AppSession::State::signedOut);
    h.makePane(s("doc-1"));
    ASSERT_NE(h.pane->signedOutView(), nullptr);
    EXPECT_EQ(h.pane->chatPanel(), nullptr);

    h.browser.hold = true;
    h.service.on(QStringLiteral("POST"), SessionHarness::api(QStringLiteral("auth/exchange")),
                 FakeResponse::json(200, R"({"accessToken":"a1","refreshToken":"r1"})"));
    h.service.on(QStringLiteral("GET"), kMePath, FakeResponse::json(200, meJSON(s("w-1"))));
    h.signInButton()->click();
    EXPECT_TRUE(h.pane->signedOutView()->isSigningIn());
    EXPECT_FALSE(h.signInButton()->isEnabled());
    ASSERT_TRUE(testsupport::runUntil([&] { return h.browser.waiting > 0; }));
    h.browser.release();
    ASSERT_TRUE(testsupport::runUntil([&] { return h.pane->chatPanel() != nullptr; }));
    EXPECT_EQ(h.pane->chatPanel()->chat().documentID(), s("doc-1"));
    EXPECT_TRUE(h.pane->chatPanel()->chat().messages().isEmpty());
}

TEST(UboPanelView, AFailedSignInShowsTheSessionsError)
{
    PaneHarness h;
    h.open();
    h.makePane(std::nullopt);
    h.browser.error = std::make_exception_ptr(std::runtime_error("nätet"));
    h.signInButton()->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return !h.pane->signedOutView()->isSigningIn(); }));
    EXPECT_TRUE(h.signInButton()->isEnabled());
    ASSERT_TRUE(h.session->errorMessage().has_value());
    EXPECT_EQ(labelText(*h.pane->signedOutView(), "error"), *h.session->errorMessage());
    EXPECT_NE(h.pane->signedOutView(), nullptr);
}

TEST(UboPanelView, AnInjectedChatShowsWhoeverIsSignedIn)
{
    assistanttest::ChatHarness chat;
    PaneHarness h;
    h.open();
    h.makePane(s("doc-1"), chat.chat.get());
    ASSERT_NE(h.pane->chatPanel(), nullptr);
    EXPECT_EQ(&h.pane->chatPanel()->chat(), chat.chat.get());
}

TEST(UboPanelView, AWorkspaceChangeWhileATurnStreamsStartsANewChat)
{
    PaneHarness h;
    h.openSignedIn(meJSON(s("w-1")));
    h.makePane(std::nullopt);
    UboChatPanel *first = h.pane->chatPanel();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(UboPanelView::workspaceID(*h.session), s("w-1"));

    auto body = std::make_shared<FakeStream>();
    h.service.once(QStringLiteral("POST"), kChatPath, FakeResponse::streamed(body));
    first->composer()->setPlainText(s("Vilka avtal löper ut?"));
    first->sendDraft();
    body->sendEvent(R"({"type":"text-start","id":"t"})");
    body->sendEvent(R"({"type":"text-delta","id":"t","delta":"Tre avtal"})");
    ASSERT_TRUE(testsupport::runUntil([&] {
        const auto views = first->messageList()->messageViews();
        return views.size() == 2 && views[1]->shownTexts() == QStringList{s("Tre avtal")};
    }));
    const QString firstConversation = first->chat().conversationID();
    QPointer<UboChat> oldChat(&first->chat());
    EXPECT_EQ(workspaceOf(h.service.requests(QStringLiteral("POST"), kChatPath)[0]), s("w-1"));

    h.service.on(QStringLiteral("GET"), kMePath, FakeResponse::json(200, meJSON(s("w-2"))));
    testsupport::await(h.session->selectWorkspace(s("w-2")));
    UboChatPanel *second = h.pane->chatPanel();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_TRUE(second->chat().messages().isEmpty());
    EXPECT_NE(second->chat().conversationID(), firstConversation);
    EXPECT_EQ(second->chat().status(), UboChat::Status::ready);

    // The old panel and its chat go; the turn's download ends with them, and late chunks touch nothing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(oldChat.isNull());
    EXPECT_TRUE(body->waitUntilClientGone());
    body->sendEvent(R"({"type":"text-delta","id":"t","delta":" till"})");
    QCoreApplication::processEvents();
    EXPECT_TRUE(second->chat().messages().isEmpty());

    // The new chat works in the new workspace.
    auto next = std::make_shared<FakeStream>();
    h.service.once(QStringLiteral("POST"), kChatPath, FakeResponse::streamed(next));
    second->composer()->setPlainText(s("Och nu?"));
    second->sendDraft();
    next->finishReply();
    ASSERT_TRUE(testsupport::runUntil([&] { return second->chat().status() == UboChat::Status::ready; }));
    EXPECT_EQ(workspaceOf(h.service.requests(QStringLiteral("POST"), kChatPath).constLast()), s("w-2"));
}

TEST(UboPanelView, SigningOutDropsThePanel)
{
    PaneHarness h;
    h.openSignedIn(meJSON(s("w-1")));
    h.makePane(s("doc-1"));
    ASSERT_NE(h.pane->chatPanel(), nullptr);
    h.session->signOutLocally();
    EXPECT_EQ(h.pane->chatPanel(), nullptr);
    ASSERT_NE(h.pane->signedOutView(), nullptr);
}
